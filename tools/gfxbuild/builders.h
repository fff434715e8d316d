// The themed picture builders of the data build and the figures they share.
#pragma once

#include "style.h"

namespace gfx {

// ---- The hero, Grumlet: drawn in a 100 x 100 unit box, facing right, feet on y = 99.
enum class EyeLook { Open, Happy, Determined, Dizzy, Wide };
enum class Mouth { Smile, Open, Grin, Wobbly, Shout };

struct HeroPose {
    double bodyDy = 0;         // body bob, units (negative is up)
    double squashX = 1, squashY = 1;
    double lean = 0;           // degrees around the feet, positive leans forward
    double backFootX = 41, backFootLift = 0;
    double frontFootX = 59, frontFootLift = 0;
    double backArm = 10, frontArm = -10;  // degrees: 0 hangs down, 90 points forward, 180 up
    double scarfPhase = 0;     // 0..1, the flutter of the scarf's tail
    double scarfStream = 0.3;  // 0 hangs down, 1 streams straight back
    EyeLook eyes = EyeLook::Open;
    Mouth mouth = Mouth::Smile;
    bool holdsBall = false;
    bool thrownBall = false;   // the ball just leaving the paw
    double starsPhase = -1;    // dizzy stars when >= 0
    double wobble = 0;         // extra sideways tilt of the head (stunned)
};

void DrawHero(cairo_t* cr, const HeroPose& pose);
HeroPose HeroWalkPose(int frame);  // frames 0..8

// ---- Enemies, in a 100 x 100 box facing right with their feet on y = 99.
enum class Species { Greenbug, Squirrel, Wasp, Bear, Beaver };
// frame: walk frames 0.., stunned frames 10..13.
void DrawEnemy(cairo_t* cr, Species s, int frame);

// ---- Items, centred in a 100 x 100 box.
void DrawBall(cairo_t* cr, double cx, double cy, double r);
void DrawGoodie(cairo_t* cr, int kind);
void DrawKey(cairo_t* cr, const Rgb& colour, double cx, double cy, double size, double angleDeg);
void DrawGift(cairo_t* cr, double cx, double cy, double size, const Rgb& box, const Rgb& ribbon);
void DrawHeart(cairo_t* cr, double cx, double cy, double size, const Rgb& colour);

// ---- Scenery pieces, each standing on (x, groundY) with the given height in units.
void DrawLeafyTree(cairo_t* cr, double x, double groundY, double height, const Rgb& leaves, uint32_t seed);
void DrawPine(cairo_t* cr, double x, double groundY, double height, bool snowy);
void DrawBush(cairo_t* cr, double x, double groundY, double width, const Rgb& leaves, bool berries, uint32_t seed);
void DrawFlower(cairo_t* cr, double x, double groundY, double height, const Rgb& petals);
void DrawSnowman(cairo_t* cr, double x, double groundY, double height);
void DrawMushroom(cairo_t* cr, double x, double groundY, double height);
// A soft cloud puff group centred on (cx, cy).
void DrawCloud(cairo_t* cr, double cx, double cy, double w, double h, double alpha, uint32_t seed);
// Scattered confetti over (0, 0)-(w, h).
void Confetti(cairo_t* cr, double w, double h, int n, uint32_t seed);
// Outdoor scene backgrounds filling (0, 0)-(w, h): summer meadow or snowy hills.
void DrawMeadowScene(cairo_t* cr, double w, double h, double horizon, uint32_t seed);
void DrawWinterScene(cairo_t* cr, double w, double h, double horizon, uint32_t seed);

// ---- The builders, one per theme; each writes its files through ctx.out.
void BuildHero(Context& ctx);
void BuildEnemies(Context& ctx);
void BuildItems(Context& ctx);
void BuildMenus(Context& ctx);
void BuildTutorials(Context& ctx);
void BuildSplash(Context& ctx);
void BuildScenery(Context& ctx);
void BuildLevels(Context& ctx);
void BuildSheets(Context& ctx);
void BuildLauncher(Context& ctx);
void BuildIcons(Context& ctx);   // icons/hicolor/<N>x<N>/apps/<app id>.png

// The application icon in a 100 x 100 unit square.
void DrawIcon(cairo_t* cr);

// Game logo lettering ("Tamblewick") centred on (cx, cy) with the given cap height.
void DrawGameTitle(cairo_t* cr, const Fonts& f, double cx, double cy, double size);

}  // namespace gfx
