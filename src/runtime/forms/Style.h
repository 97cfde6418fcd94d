#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace lw::forms {

// The desktop colours a window can ask for by role; the binding maps each to the nearest palette
// role of the toolkit.
enum class SystemColor {
    InactiveCaption, // background of an inactive window's title bar
    MenuText,        // text of menus
    Window,          // background of text boxes and lists
    WindowText,
    ButtonFace,
};

// A colour is either fixed red, green, blue or a desktop role.
struct Color {
    enum class Kind { Rgb, System };
    Kind kind = Kind::System;
    std::uint8_t red = 0, green = 0, blue = 0;
    SystemColor role = SystemColor::Window;

    static constexpr Color rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return Color{Kind::Rgb, r, g, b, SystemColor::Window};
    }
    static constexpr Color system(SystemColor c) { return Color{Kind::System, 0, 0, 0, c}; }
    bool operator==(const Color&) const = default;
};

// Font families as the program names them: "MS Sans Serif" stands for the desktop's sans-serif
// user-interface font, "Terminal" for a small bold monospace font. The binding does the mapping.
struct Font {
    std::string family = "MS Sans Serif";
    double pointSize = 8.25;
    bool bold = false;
    bool operator==(const Font&) const = default;
};

enum class Alignment { Left, Right, Center };

// Positions and sizes are in twips: 1440 to the inch, 15 to a pixel at 96 DPI.
struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipsRect&) const = default;
};

// Twips to pixels and back at a density in pixels per inch, rounded to the nearest.
inline int twipsToPixels(int twips, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(twips) * dpi / 1440.0));
}
inline int pixelsToTwips(int pixels, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(pixels) * 1440.0 / dpi));
}

} // namespace lw::forms
