// A builder-made game unpacked for a headless Game, for the text box tests: boxes, heroes, items and
// one map with NPCs, changed by each test before load().
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "archive/unlump.h"
#include "core/game.h"
#include "lumps/game_file.h"
#include "menus/heroes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "script/bytecode.h"
#include "support/scenario.h"
#include "world/map_load.h"

namespace qx::testing {

class BoxGame : public ::testing::Test {
protected:
    test::TempDir dir;
    authoring::GameFile file{"BOX"};
    std::unique_ptr<test::HeadlessGame> hg;
    Game* g = nullptr;

    // Box n with these lines (the rest of the record as the test sets it afterwards).
    authoring::TextBox& box(int n, std::vector<std::string> lines = {}) {
        if (file.textBoxes.size() <= static_cast<std::size_t>(n)) file.textBoxes.resize(static_cast<std::size_t>(n) + 1);
        authoring::TextBox& t = file.textBoxes[static_cast<std::size_t>(n)];
        for (std::size_t i = 0; i < lines.size() && i < 8; ++i) t.lines[i] = lines[i];
        return t;
    }

    void SetUp() override {
        file.maps.push_back(authoring::defaultMap(16, 10));
        for (const char* name : {"Ann", "Ben", "Cat"}) {
            authoring::HeroDef h = authoring::defaultHero();
            h.name = name;
            file.heroes.push_back(h);
        }
        file.items = {authoring::defaultItem(), authoring::defaultItem()};
        file.items[1].name = "Herb";
    }

    // A script that does nothing, for the boxes that start one.
    void quietScript(int n) { file.scripts[n] = authoring::encodeScriptFile(authoring::ScriptFile{}); }

    // Writes and unpacks the game, loads map 0 with hero 0 in slot 0. Input script as in --input.
    void load(const std::string& input = "", std::int64_t frames = 200) {
        authoring::Errors errors;
        ASSERT_TRUE(file.write(dir.file("box.rpg"), errors)) << errors.text();
        std::filesystem::create_directory(dir.file("work"));
        std::vector<std::uint8_t> buffer(65536);
        extractAllLumps(dir.file("box.rpg"), dir.file("work") + "/", buffer);
        // The scripts the boxes start, as start-up unpacks them.
        const std::string scripts = resolveName(resolveArchinym(dir.file("box.rpg"), dir.file("work")) + ".vkp");
        if (fileExists(scripts)) extractAllLumps(scripts, dir.file("work") + "/", buffer);
        hg = std::make_unique<test::HeadlessGame>(input, dir, frames);
        g = hg->game.get();
        g->paths.workDir = dir.file("work");
        g->paths.lumpBase = resolveArchinym(dir.file("box.rpg"), g->paths.workDir);
        ASSERT_TRUE(loadMemoryImage(g->paths.lumpBase + ".gen", g->gen.w.data(), sizeof g->gen.w));
        buildFontFromRom(g->font.data());
        bindFont(g->pf, g->font.data());
        g->map.tiles.assign(kMapLayerWords, 0);
        g->map.pass.assign(kMapLayerWords, 0);
        loadTagTables(*g);
        addHero(*g, 1, 0);
        g->currentMap = 0;
        loadMap(*g);
        ASSERT_EQ(g->pf.timer.frame, 0) << "an error screen came up";
    }

    // Pixels of a colour in rows y0..y1 of the drawing page.
    int drawnColour(int colour, int y0, int y1) { return test::countColour(*g, g->drawPage, colour, y0, y1); }
};

}  // namespace qx::testing
