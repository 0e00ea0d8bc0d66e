#pragma once

#include "Core/Strings/Name.h"
#include "Slate/Styling/SlateTypes.h"

#include <map>
#include <memory>
#include <string>

// The engine's default look: named brushes ("WhiteBrush", "GenericWhiteBox", "NoBrush", "BoxShadow"), the
// default fonts and the standard widgets' styles ("Button", "NormalText", "Checkbox", ...). An
// unknown name gives the "Default" brush or a default-made style, never null.
class FCoreStyle
{
public:
    static const FCoreStyle& Get();

    const FSlateBrush* GetBrush(const FName& Name) const;
    template <typename StyleType> const StyleType& GetWidgetStyle(const FName& Name) const
    {
        const auto Found = WidgetStyles.find(Name.ToString());
        if (Found != WidgetStyles.end())
        {
            if (const StyleType* const Style = dynamic_cast<const StyleType*>(Found->second.get()))
            {
                return *Style;
            }
        }
        static const StyleType Fallback;
        return Fallback;
    }

    // A face of the shipped family ("Regular", "Bold") at Size points.
    static FSlateFontInfo GetDefaultFontStyle(const FName& TypefaceFontName, float Size);

private:
    FCoreStyle();
    std::map<std::string, FSlateBrush> Brushes;
    std::map<std::string, std::unique_ptr<FSlateWidgetStyle>> WidgetStyles;
};
