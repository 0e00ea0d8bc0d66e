#pragma once

class UMaterialInterface;
class UObject;

// The city's own faces draw window panes, lit at night: an instance of Base owned by Outer with
// "CityWindows" set to 1. Glass is marked by colour in the city's art (see the city materials'
// shaders): a cool tint whose blue is well above its red. Base itself when it lacks the parameter;
// null for a null Base.
UMaterialInterface* MakeCityWindowMaterial(UMaterialInterface* Base, UObject* Outer);
