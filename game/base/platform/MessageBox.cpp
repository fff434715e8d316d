/*
 * Reports an error always on stderr, then in a desktop message box through SDL where one exists.
 * Otherwise it draws its own SDL window. For that window, the UTF-8 text is decoded to code points
 * and wrapped by FreeType-measured width. The text and an OK button are painted into a 0xRRGGBB
 * buffer, which is copied to the window surface on each repaint. The window runs its own event
 * loop until dismissed, then pushes quit events and other windows' close events back into the
 * queue so the game still receives them.
 */
#include "base/platform/MessageBox.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace grumlet {
namespace {

// The fonts are tried in order and the first that loads is used; if none loads, the own window is
// not shown.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};
// kFontPixels is the glyph size; kLineHeight is the distance between baselines of wrapped lines.
constexpr int kFontPixels = 15;
constexpr int kLineHeight = 21;
constexpr int kPadding = 20;
constexpr int kMaxTextWidth = 460;
constexpr int kButtonWidth = 88, kButtonHeight = 28;

// Bytes of the UTF-8 sequence that starts with c; 0 for a byte that starts none.
int SequenceLength(unsigned char c) {
    // Lead-byte patterns: 0xxxxxxx is 1 byte, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4.
    // Continuation bytes (10xxxxxx) and bytes from 0xF8 up give 0. Example: 0xC3 >> 5 is 6, so
    // length 2.
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 0;
}

// Code points of UTF-8 text; a broken sequence counts as '?'.
std::vector<char32_t> Decode(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = SequenceLength(c);
        // A bad lead byte, or a sequence that would run past the end, gives one '?' and moves on
        // by a single byte.
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            out.push_back(U'?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3 and 0x07 for
        // 4. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        char32_t cp = length == 1 ? c : c & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(length);
    }
    return out;
}

// Text drawn with a system TrueType font into a plain 32-bit picture.
class TextPainter {
public:
    TextPainter() {
        // If FreeType cannot start, or no font file opens, face_ stays null and ok() is false.
        if (FT_Init_FreeType(&library_) != 0) return;
        for (const char* file : kFontFiles)
            if (FT_New_Face(library_, file, 0, &face_) == 0) break;
        if (face_) FT_Set_Pixel_Sizes(face_, 0, kFontPixels);
    }
    ~TextPainter() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool ok() const { return face_ != nullptr; }

    // FreeType's advance is in 26.6 fixed point, so >> 6 gives whole pixels. A glyph that fails to
    // load adds no width.
    int Advance(char32_t cp) const {
        if (FT_Load_Char(face_, cp, FT_LOAD_DEFAULT) != 0) return 0;
        return static_cast<int>(face_->glyph->advance.x >> 6);
    }
    int Width(const std::vector<char32_t>& text) const {
        int w = 0;
        for (char32_t cp : text) w += Advance(cp);
        return w;
    }

    // Draws text with its baseline at y into pixels (0xRRGGBB, width w).
    void Draw(std::vector<uint32_t>& pixels, int w, int x, int y,
              const std::vector<char32_t>& text, uint32_t colour) const {
        // The height is derived from the buffer size, which must be a multiple of w.
        const int h = static_cast<int>(pixels.size()) / w;
        for (char32_t cp : text) {
            if (FT_Load_Char(face_, cp, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face_->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row) {
                for (unsigned col = 0; col < g->bitmap.width; ++col) {
                    // bitmap_left and bitmap_top place the glyph relative to the pen position and
                    // the baseline. Pixels outside the buffer are skipped, so text is clipped,
                    // never wrapped.
                    const int px = x + g->bitmap_left + static_cast<int>(col);
                    const int py = y - g->bitmap_top + static_cast<int>(row);
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    // Each byte is the glyph's coverage at that pixel, used as the blend alpha.
                    // pitch is the row stride, which can exceed the width.
                    const int a = g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + col];
                    uint32_t& dst = pixels[static_cast<size_t>(py * w + px)];
                    dst = Mix(dst, colour, a);
                }
            }
            x += static_cast<int>(g->advance.x >> 6);
        }
    }

    // Each of the three low bytes is blended linearly, and the top byte stays 0. Example: under
    // 0xFF, over 0x00, alpha 128 gives 255 × 127 / 255 = 127.
    static uint32_t Mix(uint32_t under, uint32_t over, int alpha) {
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int u = static_cast<int>((under >> shift) & 0xFF);
            const int o = static_cast<int>((over >> shift) & 0xFF);
            out |= static_cast<uint32_t>((u * (255 - alpha) + o * alpha) / 255) << shift;
        }
        return out;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// Lines of at most maxWidth pixels, broken at blanks and at line breaks.
std::vector<std::vector<char32_t>> WrapLines(const TextPainter& painter,
                                              const std::vector<char32_t>& text, int maxWidth) {
    // The result starts with one empty line, so empty text still gives one line.
    std::vector<std::vector<char32_t>> lines(1);
    std::vector<char32_t> word;
    // The word joins the current line after a single space if the result still fits; otherwise it
    // starts a new line. A word wider than maxWidth gets a line of its own, uncut.
    auto flushWord = [&] {
        auto& line = lines.back();
        if (!line.empty()) {
            std::vector<char32_t> joined = line;
            joined.push_back(U' ');
            joined.insert(joined.end(), word.begin(), word.end());
            if (painter.Width(joined) > maxWidth) {
                lines.push_back(word);
            } else {
                line = joined;
            }
        } else {
            line = word;
        }
        word.clear();
    };
    for (char32_t cp : text) {
        // A newline ends the pending word and opens a new line, so "a\n\nb" leaves an empty line
        // between a and b.
        if (cp == U'\n') {
            flushWord();
            lines.emplace_back();
        } else if (cp == U' ') {
            // Runs of spaces count as one, and spaces at the start of a line are dropped.
            if (!word.empty()) flushWord();
        } else {
            word.push_back(cp);
        }
    }
    if (!word.empty()) flushWord();
    return lines;
}

void FillRect(std::vector<uint32_t>& pixels, int w, int x, int y, int rw, int rh, uint32_t c) {
    const int h = static_cast<int>(pixels.size()) / w;
    // The rectangle is clipped to the buffer on all four sides.
    for (int py = std::max(0, y); py < std::min(h, y + rh); ++py)
        for (int px = std::max(0, x); px < std::min(w, x + rw); ++px)
            pixels[static_cast<size_t>(py * w + px)] = c;
}

// A small window of our own with the text and an OK button, for desktops where
// SDL finds no message box of the system (no dialog helper, no X core fonts).
// Blocks until OK, Enter, Escape or closing the window. False when it cannot
// be shown.
bool ShowOwnBox(const std::string& text, const std::string& caption) {
    const TextPainter painter;
    // The font is checked before video starts, so a missing font leaves SDL untouched.
    if (!painter.ok()) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;

    const auto lines = WrapLines(painter, Decode(text), kMaxTextWidth);
    int textWidth = 0;
    for (const auto& line : lines) textWidth = std::max(textWidth, painter.Width(line));
    // The width is the widest line, or at least 240, plus padding on both sides: 300 gives 340.
    // One line of text gives a height of 20 + 21 + 20 + 28 + 20 = 109.
    const int w = std::max(textWidth, 240) + 2 * kPadding;
    const int h = kPadding + static_cast<int>(lines.size()) * kLineHeight + kPadding +
                  kButtonHeight + kPadding;
    // The button sits in the bottom-right corner, inside the padding.
    const SDL_Rect button{w - kPadding - kButtonWidth, h - kPadding - kButtonHeight, kButtonWidth,
                          kButtonHeight};

    SDL_Window* window =
        SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    const Uint32 windowId = SDL_GetWindowID(window);

    std::vector<uint32_t> pixels(static_cast<size_t>(w * h));
    auto paint = [&](bool hover) {
        FillRect(pixels, w, 0, 0, w, h, 0xF2F2F2);
        FillRect(pixels, w, 0, 0, 6, h, 0xC62828);   // an error stripe
        // The first baseline lies one font size below the top padding; later lines follow every
        // kLineHeight pixels.
        int baseline = kPadding + kFontPixels;
        for (const auto& line : lines) {
            painter.Draw(pixels, w, kPadding, baseline, line, 0x202020);
            baseline += kLineHeight;
        }
        FillRect(pixels, w, button.x, button.y, button.w, button.h, 0x707070);
        FillRect(pixels, w, button.x + 1, button.y + 1, button.w - 2, button.h - 2,
                 hover ? 0xE3ECF7 : 0xFFFFFF);
        const auto ok = Decode("OK");
        // The label is centred by its measured width. Its baseline is at button.y + (28 + 15) / 2
        // - 2, that is 19 pixels below the button's top.
        painter.Draw(pixels, w, button.x + (button.w - painter.Width(ok)) / 2,
                     button.y + (button.h + kFontPixels) / 2 - 2, ok, 0x202020);
        SDL_Surface* target = SDL_GetWindowSurface(window);
        // The surface wraps `pixels` in place. RGB888 matches the 0xRRGGBB layout, and the blit
        // converts to the window's format.
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
        if (target && source) {
            SDL_BlitSurface(source, nullptr, target, nullptr);
            SDL_UpdateWindowSurface(window);
        }
        if (source) SDL_FreeSurface(source);
    };

    bool hover = false;
    paint(hover);
    SDL_RaiseWindow(window);
    std::vector<SDL_Event> forOthers;   // events the game's own window must still see
    for (bool open = true; open;) {
        SDL_Event e;
        // A failed wait ends the loop as if the box had been closed.
        if (!SDL_WaitEvent(&e)) break;
        switch (e.type) {
            // A quit request closes the box and is kept for the game.
            case SDL_QUIT:
                forOthers.push_back(e);
                open = false;
                break;
            case SDL_WINDOWEVENT:
                // Of the events for other windows, only close requests are kept; the rest are
                // dropped.
                if (e.window.windowID != windowId) {
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) forOthers.push_back(e);
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    open = false;
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    paint(hover);
                }
                break;
            case SDL_KEYDOWN:
                // The keys count only when the key-down event belongs to this window.
                if (e.key.windowID == windowId &&
                    (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER ||
                     e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_SPACE))
                    open = false;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.windowID == windowId) {
                    const SDL_Point p{e.motion.x, e.motion.y};
                    const bool now = SDL_PointInRect(&p, &button);
                    // Repainting happens only when the pointer crosses the button's edge.
                    if (now != hover) paint(hover = now);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.windowID == windowId && e.button.button == SDL_BUTTON_LEFT) {
                    const SDL_Point p{e.button.x, e.button.y};
                    // Releasing the left button over the button closes the box, wherever it was
                    // pressed.
                    if (SDL_PointInRect(&p, &button)) open = false;
                }
                break;
            default:
                break;
        }
    }
    SDL_DestroyWindow(window);
    // The kept events are pushed back after this window is gone, so the game's own loop receives
    // them.
    for (SDL_Event& e : forOthers) SDL_PushEvent(&e);
    // This pairs with the SDL_InitSubSystem call above.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

}  // namespace

void ShowErrorBox(const std::string& text, const std::string& caption, bool interactive) {
    // The message goes to stderr and is flushed first, so it is on record even if no box can be
    // shown.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    if (!interactive) return;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // The offscreen driver, or having neither an X nor a Wayland display, means there is no
    // desktop to show a box on.
    if (driver && std::strcmp(driver, "offscreen") == 0) return;
    if ((!display || !*display) && (!wayland || !*wayland)) return;
    // The desktop's own box where SDL finds one, else a window of our own.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), nullptr) == 0)
        return;
    if (!ShowOwnBox(text, caption))
        std::fprintf(stderr, "(no message box could be shown: %s)\n", SDL_GetError());
}

}  // namespace grumlet
