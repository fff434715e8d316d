// The world map before each level: one mark per level, the title of the
// level to play, and the choose and cancel buttons.
#include "frontend/Menu.h"

#include "frontend/MenuFrame.h"
#include "progress/Profiles.h"
#include "run/RunContext.h"

#include <cmath>
#include <string>

namespace grumlet {

namespace {
// kChoose and kCancel are the item numbers that the two buttons report through MenuButton. They
// are also the item list handed to NavigateMenu, together with kChoose as its last argument.
constexpr int kChoose = 10, kCancel = 12;
// The campaign's levels, marked on the map.
constexpr int kMapLevels = 2;

// Fills a strip the full width of the screen, from y1 to y2. Two corners get colour a and two get
// b, so the shade blends across the strip; passing y1 greater than y2 flips which edge gets which
// colour.
void DrawBand(RunContext& run, float width, float y1, float y2, int32_t a, int32_t b) {
    run.Screen2D->DrawFilledBox(0, y1, width, y2, a, a, b, b);
}

void DrawMarks(RunContext& run, const TScreenSize& s, int level) {
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1);
    // The "World" picture is 1024 x 512 layout units scaled by 1/s.sy and centred, so left and top
    // are its upper-left corner. For example, Wi = 1920 and sy = 1 gives left = 960 - 512 = 448.
    // Each mark adds its LevelInfoTable offset, scaled the same way.
    const float left = static_cast<float>(s.Wi / 2) - 512 / s.sy;
    const float top = s.H / 2 - 256 / s.sy;
    // The absolute sine keeps pulse within 0..1, so pulsing swings between 48/s.sx and 73/s.sx as
    // the tick count advances.
    const double pulse = std::fabs(std::sin(run.Engine->TickCount() * 0.001));
    const float pulsing = static_cast<float>(pulse) * 25 / s.sx + 48 / s.sx;
    for (int i = 0; i < kMapLevels; ++i) {
        const float x = left + run.LevelInfoTable[i].X / s.sy;
        const float y = top + run.LevelInfoTable[i].Y / s.sy;
        // The mark of the level about to be played is drawn at a fixed 86/s.sx. Levels after it
        // get "LevelMarkFull" and levels before it get "LevelMarkEmpty", and both of those pulse.
        if (i == level)
            DrawImage(run, "LevelMarkCurrent", white, x, y, 86 / s.sx, 86 / s.sx);
        else if (i > level)
            DrawImage(run, "LevelMarkFull", white, x, y, pulsing, pulsing);
        else
            DrawImage(run, "LevelMarkEmpty", white, x, y, pulsing, pulsing);
    }
}
}  // namespace

void WorldMapFrame(RunContext& run, TProgress&, int level) {
    UseScreenPictures(run, MenuScreen::WorldMap);
    TVelmoraSoundSystem* sound = run.SoundManager.get();
    if (sound && !sound->IsSoundPlaying("music_menu")) sound->FadeInSound("music_menu", 1.0f);
    TMenuUnit& m = run.Menu;
    // Last frame's selection is saved before the reset below. MenuSelection is then rebuilt only
    // from what this frame's MenuButton calls report.
    m.PrevMenuSelection = m.MenuSelection;
    const TPointer pointer = ReadPointer(run);
    const TMenuKeys keys =
        NavigateMenu(run, static_cast<int>(MenuScreen::WorldMap), {kCancel, kChoose}, kChoose);
    m.MenuSelection = kNoItem;

    BeginScreen(run);
    const TScreenSize s = ScreenSize(run);
    const int32_t white = tv::Globals::RGBA(1, 1, 1, 1), black = tv::Globals::RGBA(0, 0, 0, 1);
    const int32_t clear = tv::Globals::RGBA(0, 0, 0, 0);
    const int32_t shade8 = tv::Globals::RGBA(0, 0, 0, 0.8f), shade7 = tv::Globals::RGBA(0, 0, 0, 0.7f);
    // Integer division of the screen height in pixels. For example, Hi = 1080 gives fifth = 216
    // and twelfth = 90, which are the edges of the shaded bands and of the white lines.
    const float fifth = static_cast<float>(s.Hi / 5), twelfth = static_cast<float>(s.Hi / 12);
    run.Screen2D->DrawFilledBox(0, 0, s.W, s.H, black, black, black, black);
    DrawImage(run, "testtest", white, static_cast<float>(s.Wi / 2), static_cast<float>(s.Hi / 2),
              s.W, s.H);
    DrawBand(run, s.W, twelfth, fifth, clear, shade8);
    // This band mirrors the top one: y1 lies below y2 here, so the clear colour sits at the screen
    // edge side.
    DrawBand(run, s.W, s.H - twelfth, s.H - fifth, clear, shade8);
    DrawBand(run, s.W, fifth, s.H - fifth, shade8, shade7);

    DrawImage(run, "World", white, static_cast<float>(s.Wi / 2), s.H / 2, 1024 / s.sy, 512 / s.sy);
    DrawMarks(run, s, level);

    const float line = 4 / s.sy;
    run.Screen2D->DrawFilledBox(0, fifth, s.W, fifth + line, white, white, white, white);
    run.Screen2D->DrawFilledBox(0, s.H - fifth, s.W, s.H - fifth + line, white, white, white,
                                white);

    DrawPart(run, "l" + std::to_string(level), white, run.Fonts.InfoTextSheet,
             static_cast<float>(s.Wi / 2), s.H / 6, 1.3f / s.sy);
    const tv::BitmapParts& sheet = run.Fonts.MenuText1Sheet;
    const float y = s.H - s.H / 6;
    DrawPart(run, "ml_info", white, sheet, static_cast<float>(s.Wi / 6), y, 0.8f / s.sx);
    const float bx = s.W - static_cast<float>(s.Wi / 10);
    DrawPart(run, "m_wybierz", white, sheet, bx - 80 / s.sx, y, 0.8f / s.sx);
    // The OK button sits at bx and the cancel button 160/s.sx to its left. Their labels sit
    // 80/s.sx further left of each button.
    if (MenuButton(run, "btnok", bx, y, 64 / s.sy, 64 / s.sy, kChoose)) m.MenuSelection = kChoose;
    DrawPart(run, "m_anuluj", white, sheet, bx - 240 / s.sx, y, 0.8f / s.sx);
    if (MenuButton(run, "btndel", bx - 160 / s.sx, y, 64 / s.sy, 64 / s.sy, kCancel))
        m.MenuSelection = kCancel;
    PlayHoverSound(run);

    int chosen = kNoItem;
    // ClickLatch turns a held button into a single choice. It is cleared while the button is up
    // and set on the first pressed frame, so only that frame takes MenuSelection.
    if (!pointer.button1) {
        m.ClickLatch = false;
    } else if (!m.ClickLatch) {
        m.ClickLatch = true;
        chosen = m.MenuSelection;
    }
    // Keys are looked at only when no click chose anything. Without back, the keys take the
    // current selection, which may still be kNoItem. LatchMenuKeys is called only when something
    // was actually chosen.
    if (chosen == kNoItem && keys.any()) {
        // Escape or B goes back to the menu.
        chosen = keys.back ? kCancel : m.MenuSelection;
        if (chosen != kNoItem) LatchMenuKeys(run);
    }
    // Both choices leave the map: choose starts the level and cancel returns to the main menu.
    // Each plays the enter sound, fades the menu music and waits 400 before the frame ends.
    if (chosen == kChoose || chosen == kCancel) {
        run.GameState = chosen == kChoose ? State::StartLevel : State::MainMenu;
        PlayMenuSound(run, "menu_enter");
        if (sound) sound->FadeOutSound("music_menu", true);
        run.Engine->Wait(400);
    }

    // The pointer is drawn last so it lies on top of the buttons and the map.
    if (PointerDrives(run)) DrawPointer(run, pointer);
    EndScreen(run);
}

}  // namespace grumlet
