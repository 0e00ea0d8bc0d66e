/*
 * Supplies the out-of-line part of UPackage's class declaration.
 */
#include "Render/Assets/Package.h"

IMPLEMENT_CLASS(UPackage);
