/*
 * Builds and tears down the engine objects of a level's scene: named materials, the cursor and
 * object-slot billboards, the terrain with optional water, and the hero, sky, clouds and sun
 * meshes with the fog. LoadLevel calls CreateLevelMaterials before CreateSlotBillboards,
 * CreateTerrain and CreateHeroAndSky, and the later steps look the materials up by name, so that
 * order matters. The mesh pointers live in the LevelWorld; DestroyMeshRef nulls each one it
 * destroys, so ReleaseLevel can run on a world that was only partly built. LoadingScreenFrame runs
 * between the slower steps to keep the loading screen updating.
 */
#include "world/LevelScene.h"

#include "engine/FilePath.h"
#include "levels/LevelFiles.h"
#include "base/IniFile.h"
#include "frontend/Menu.h"
#include "run/RunContext.h"
#include "world/LevelWorld.h"

namespace grumlet {

namespace {

// Slots built whatever the texture list says, and destroyed by ReleaseLevel from the same list:
// 151-153 take the tree material, 161-163 are grass at half height, 171-173 get a faster texture
// shift, and 210 is set up like a listed object slot.
constexpr int kFixedSlots[] = {151, 152, 153, 161, 162, 163, 171, 172, 173, 210};

int32_t White() { return tv::Globals::RGBA(1, 1, 1, 1); }

// A billboard as every level billboard starts: quad of the given size at the
// origin with ordinary alpha blending.
tv::Mesh* StandardBillboard(RunContext& run, int textureId, const std::string& name, float width,
                            float height, bool centred) {
    tv::Mesh* mesh = run.Scene->CreateBillboard(textureId, name, 0, 0, 0, width, height, 0, 1, 1,
                                                0, centred);
    mesh->SetBlendingMode(2);
    return mesh;
}

// Takes the pointer by reference so the caller's field is nulled. A null pointer returns at once,
// so a second call on the same field does nothing.
void DestroyMeshRef(RunContext& run, tv::Mesh*& mesh) {
    if (!mesh) return;
    run.Scene->DestroyMesh(mesh);
    mesh = nullptr;
}

}  // namespace

// Each material is created by name and its id is read back through GetMat. The later build steps
// fetch soldiermat, treemat, objmat and landmat_bs by these same names, and ReleaseLevel removes
// them all with DeleteAll.
void CreateLevelMaterials(RunContext& run) {
    tv::MaterialFactory& mf = *run.MaterialFactory;
    tv::Globals& g = *run.Globals;

    mf.CreateMaterialWithValues("soldiermat", 0, 1, 1, 1, 1);
    int id = g.GetMat("soldiermat");
    mf.SetAmbient(id, 0.2f, 0.2f, 0.2f, 1);
    mf.SetDiffuse(id, 1, 1, 1, 1);
    mf.SetSpecular(id, 0.8f, 0.8f, 0.8f, 1);
    mf.SetPower(id, 10);

    mf.CreateMaterial("treemat");
    id = g.GetMat("treemat");
    mf.SetAmbient(id, 0.1f, 0.1f, 0.1f, 1);
    mf.SetDiffuse(id, 1, 1, 1, 1);
    mf.SetSpecular(id, 0.2f, 0.2f, 0.2f, 1);
    mf.SetEmissive(id, 0, 0, 0, 0);

    mf.CreateMaterial("objmat");
    id = g.GetMat("objmat");
    mf.SetAmbient(id, 0.1f, 0.1f, 0.1f, 1);
    mf.SetDiffuse(id, 1, 1, 1, 1);
    mf.SetSpecular(id, 0.8f, 0.8f, 0.8f, 1);
    mf.SetEmissive(id, 0.2f, 0.2f, 0.2f, 1);

    mf.CreateMaterial("landmat_bs");
    id = g.GetMat("landmat_bs");
    mf.SetAmbient(id, 1, 1, 1, 1);
    mf.SetDiffuse(id, 1, 1, 1, 1);
    mf.SetSpecular(id, 0, 0, 0, 0);
    mf.SetEmissive(id, 0, 0, 0, 0);
    mf.SetPower(id, 20);
}

void CreateSlotBillboards(LevelWorld& world, RunContext& run) {
    tv::Globals& g = *run.Globals;
    world.CursorMesh = StandardBillboard(run, 0, "cursor", 2, 2, false);

    const std::vector<std::string>& list = run.Pictures.ObjectTextureList;
    const int objMat = g.GetMat("objmat");
    // List entry k feeds slot k + 1, up to the list's size or kObjectSlotCount, whichever is
    // smaller. A "+" entry leaves its slot untouched. For example, the list {"a", "+", "b"} builds
    // slots 1 and 3 only.
    for (size_t k = 0; k < list.size() && k < kObjectSlotCount; ++k) {
        const std::string& line = list[k];
        if (line == "+") continue;
        const int slot = static_cast<int>(k) + 1;
        LoadingScreenFrame(run);
        TObjectSlot& s = world.ObjectSlots[slot];
        DestroyMeshRef(run, s.Mesh);   // never two meshes for one slot
        s.Width = run.Pictures.SlotRatios[slot].Width;
        s.Height = run.Pictures.SlotRatios[slot].Height;
        tv::Mesh* m = StandardBillboard(run, g.GetTex("ObjTex" + std::to_string(slot)), "obj",
                                        s.Width, s.Height, false);
        s.Mesh = m;
        m->SetAlphaTest(true, 1, true, true);
        m->SetMaterial(objMat, true);
        m->EnableTextureShift(true, true);
        // Every listed slot first gets the positive shift; blocks that IsDownwardShiftedBlock
        // picks out then have it replaced by the same amount negated.
        m->SetTextureShift(-1, 0, 0.0025f, 0, 0);
        if (IsDownwardShiftedBlock(line)) m->SetTextureShift(-1, 0, -0.0025f, 0, 0);
        m->SetOffset(0, 0, 0);
        m->SetSetupFlag(true);
        m->FinalizeC();
    }

    const int treeMat = g.GetMat("treemat");
    for (int slot : kFixedSlots) {
        TObjectSlot& s = world.ObjectSlots[slot];
        DestroyMeshRef(run, s.Mesh);
        // Slots 161-163 are grass: a billboard half as tall, and a shift of 0.01 instead of 0.04.
        const bool grass = slot >= 161 && slot <= 163;
        const int tex = g.GetTex("ObjTex" + std::to_string(slot));
        tv::Mesh* m = StandardBillboard(run, tex, slot == 210 ? "obj" : "test", 1,
                                        grass ? 0.5f : 1.0f, false);
        s.Mesh = m;
        m->SetAlphaTest(true, 1, true, true);
        // 151-153 land here; the next branch covers 161-173, and only 210 reaches the last one.
        // Only that last branch sets the setup flag and calls FinalizeC.
        if (slot <= 153) {
            m->SetMaterial(treeMat, true);
            m->SetOffset(0, 0, 0);
        } else if (slot <= 173) {
            m->EnableTextureShift(true, true);
            m->SetTextureShift(-1, 0, grass ? 0.01f : 0.04f, 0, 0);
            m->SetOffset(0, 0, 0);
        } else {
            m->SetMaterial(objMat, true);
            m->EnableTextureShift(true, true);
            m->SetTextureShift(-1, 0, 0.0025f, 0, 0);
            m->SetOffset(0, 0, 0);
            m->SetSetupFlag(true);
            m->FinalizeC();
        }
    }
}

void CreateTerrain(LevelWorld& world, RunContext& run, int level) {
    tv::Globals& g = *run.Globals;
    LoadingScreenFrame(run);
    world.Landscape = std::make_unique<tv::Landscape>(*run.Engine);
    tv::Landscape& land = *world.Landscape;
    land.SetOptionA(false);
    const std::string relative = LevelFolder(level) + "land.rdl";
    const auto found = tv::FindGameFile(run.GameDir, relative);
    // When the terrain file cannot be found, LoadTerrain still gets the path where the file was
    // expected to be.
    land.LoadTerrain(found ? *found : tv::GamePath(run.GameDir, relative), true);
    land.SetOptionB(0.1f);
    land.SetTexture(g.GetTex("HugeLandTex"), 0, 0, 4, 1, 0);
    land.SetColourOption(true, 1, 1, 1);
    land.SetDetailTexture(g.GetTex("DetailLandTex"));
    land.SetDetailScale(true, 48, 16);
    land.SetOptionC(5);
    land.SetMaterial(g.GetMat("landmat_bs"), true);
    // Water is switched off explicitly when the level has none, not just left unconfigured.
    if (world.LevelInfo.HasWater) {
        land.SetWaterTexture(g.GetTex("watertex"));
        land.SetWaterSize(128);
        land.EnableWater(true);
        land.SetWaterHeight(world.LevelInfo.WaterHeight);
        land.SetWaterOptions(true, true, 0.3f, 5, 6, 0, 0);
    } else {
        land.EnableWater(false);
    }
}

void CreateHeroAndSky(LevelWorld& world, RunContext& run) {
    tv::Globals& g = *run.Globals;
    const int soldierMat = g.GetMat("soldiermat");

    // The hero's billboard is created with texture id 0 and centred, unlike the slot billboards.
    tv::Mesh* hero = StandardBillboard(run, 0, "head", 3.5f, 3.5f, true);
    world.PlayerMesh = hero;
    hero->SetAlphaTest(true, 1, true, true);
    hero->SetMaterial(soldierMat, true);
    hero->SetOffset(0, 0, 0);
    hero->SetColor(White(), false);

    tv::Mesh* sky = run.Scene->CreateMesh("skyboxmesh");
    world.SkyMesh = sky;
    sky->BeginShape();
    sky->CreateSkyShape(g.GetTex("skybox"), true, -100, 100, 1124, 100, 40, 2, 21.3f, 1, 0);
    sky->SetColor(White(), false);
    sky->FinalizeA();
    sky->FinalizeB();
    sky->FinalizeC();
    sky->SetSetupFlag(true);
    sky->SetPosition(0, 0, 0);
    sky->SetOffset(0, 0, 0);
    // Only the switch is set here; no shift amount is given for the sky or the clouds.
    if (world.LevelInfo.MoveSky == 1) sky->EnableTextureShift(true, true);
    LoadingScreenFrame(run);

    tv::Mesh* clouds = run.Scene->CreateMesh("cloudsmesh");
    world.CloudsMesh = clouds;
    clouds->BeginShape();
    clouds->CreateSkyShape(g.GetTex("clouds"), true, -100, 30, 1124, 30, 19, 8, 37.46667f, 1, 0);
    // The clouds are drawn slightly see-through, with alpha 0.9, over the opaque white sky.
    clouds->SetColor(tv::Globals::RGBA(1, 1, 1, 0.9f), false);
    clouds->SetAlphaTest(true, 1, true, true);
    clouds->SetDrawOption(4, true);
    clouds->FinalizeA();
    clouds->FinalizeB();
    clouds->FinalizeC();
    clouds->SetSetupFlag(true);
    clouds->SetPosition(0, 0, 0);
    clouds->SetOffset(0, 0, 0);
    if (world.LevelInfo.MoveSky == 1) clouds->EnableTextureShift(true, true);
    LoadingScreenFrame(run);

    tv::Mesh* sun = StandardBillboard(run, g.GetTex("suntex"), "sun", 30, 30, true);
    world.SunMesh = sun;
    sun->SetAlphaTest(true, 1, true, true);
    sun->SetMaterial(soldierMat, true);
    sun->SetColor(White(), false);
    sun->FinalizeA();
    sun->FinalizeB();
    sun->FinalizeC();
    sun->SetSetupFlag(true);
    sun->SetPosition(0, 50, 98);

    const TLevelInfo& info = world.LevelInfo;
    run.Log("fog" + FormatGeneral(info.FogR) + " " + FormatGeneral(info.FogG) + " " +
             FormatGeneral(info.FogB));
    tv::Atmosphere& atmo = *world.Atmosphere;
    atmo.SetFogRange(info.FogStart, info.FogEnd, 0);
    atmo.SetFogMode(3, 0);
    atmo.EnableFog(true);
    atmo.SetFogColor(info.FogR, info.FogG, info.FogB, 1);
    atmo.SetOptionA(0, 0);
    atmo.SetOptionB(false);
    atmo.SetOptionC(false);
}

// Sounds are stopped before any of them is unloaded. The ambient name is cleared only when it was
// set, but the music name is always cleared, so a second call unloads nothing. The actor systems
// go before the materials and meshes they may draw with.
void ReleaseLevel(LevelWorld& world, RunContext& run) {
    TVelmoraSoundSystem* sound = run.SoundManager.get();
    if (sound) sound->StopAllSounds();
    if (!world.LevelInfo.Ambient.empty()) {
        if (sound) sound->UnloadSound(world.LevelInfo.Ambient);
        world.LevelInfo.Ambient.clear();
    }
    if (sound && !world.LevelInfo.Music.empty()) sound->UnloadSound(world.LevelInfo.Music);
    world.LevelInfo.Music.clear();

    world.Bullets.reset();
    world.Enemies.reset();
    UnloadPopups(world.PopUp, run);
    world.Goodies.reset();
    world.Particles.reset();

    LoadingScreenFrame(run);
    if (run.MaterialFactory) run.MaterialFactory->DeleteAll();
    LoadingScreenFrame(run);

    DestroyMeshRef(run, world.CursorMesh);
    DestroyMeshRef(run, world.SkyMesh);
    DestroyMeshRef(run, world.CloudsMesh);
    DestroyMeshRef(run, world.SunMesh);
    DestroyMeshRef(run, world.PlayerMesh);
    const std::vector<std::string>& list = run.Pictures.ObjectTextureList;
    // Uses the same k to slot k + 1 mapping and the same "+" skip as CreateSlotBillboards, so
    // exactly the slots it built are destroyed.
    for (size_t k = 0; k < list.size() && k < kObjectSlotCount; ++k)
        if (list[k] != "+") DestroyMeshRef(run, world.ObjectSlots[k + 1].Mesh);
    for (int slot : kFixedSlots) DestroyMeshRef(run, world.ObjectSlots[slot].Mesh);
    if (run.Scene) run.Scene->DestroyAllMeshes();
    // Every slot mesh went with the scene, also those of entries the list no
    // longer names.
    for (TObjectSlot& s : world.ObjectSlots) s.Mesh = nullptr;
    // Each step checks for null, so a world whose load failed before the terrain or atmosphere was
    // made is still released.
    if (world.Landscape) world.Landscape->Unload();
    world.Landscape.reset();
    LoadingScreenFrame(run);

    world.Camera.reset();
    if (world.Atmosphere) world.Atmosphere->Unload();
    world.Atmosphere.reset();
}

}  // namespace grumlet
