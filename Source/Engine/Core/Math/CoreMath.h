#pragma once

// Every math type in one include.
#include "Core/Math/Box.h"
#include "Core/Math/Box2D.h"
#include "Core/Math/Color.h"
#include "Core/Math/IntPoint.h"
#include "Core/Math/IntVector.h"
#include "Core/Math/MathFwd.h"
#include "Core/Math/MathUtility.h"
#include "Core/Math/Matrix.h"
#include "Core/Math/Quat.h"
#include "Core/Math/Rotator.h"
#include "Core/Math/Transform.h"
#include "Core/Math/Vector.h"
#include "Core/Math/Vector2D.h"
#include "Core/Math/Vector3f.h"
#include "Core/Math/Vector4.h"
