/*
 * Turns an asset folder's text and path files into lookup tables, then combines them with a fish
 * record to build the course that fish swims. load has to succeed before course is useful, because
 * course only reads what load stored and changes nothing.
 */
#include "server/load/LoadField.h"

#include <fstream>
#include <sstream>

#include "rules/FishRoute.h"

namespace server::load {
namespace {

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    // A file over the limit counts as unreadable, though out already holds its text.
    return out.size() <= rules::PathFile::kMaxBytes;
}

}  // namespace

bool LoadField::load(const std::string& assetsDir, std::string& error) {
    std::string types, chances, paths, play, table;
    if (!readFile(assetsDir + "/data/fish-types.txt", types) || !readFile(assetsDir + "/map-fish", paths)) {
        error = "no fish types or path file in " + assetsDir;
        return false;
    }
    // The result is ignored, so a missing file just leaves chances empty and loading goes on.
    readFile(assetsDir + "/data/catch-tables.txt", chances);
    table_ = rules::FishTable::fromText(types, chances);
    if (!paths_.parse(paths.data(), paths.size(), &error)) return false;
    for (const char* list : {"/manifest/play.txt", "/manifest/table.txt"}) {
        std::string text;
        if (readFile(assetsDir + list, text)) pictures_.addText(text);
    }
    return true;
}

std::shared_ptr<rules::FishCourse> LoadField::course(const ClientFishInfo_s& r) const {
    // A pathId of 7 looks up "map7".
    const rules::PathBody* body = paths_.body("map" + std::to_string(r.pathId));
    const FishTypeInfo* type = table_.type(r.fishType);
    if (!body || body->line.empty() || !type) return nullptr;
    std::vector<rules::Vec2> shape;
    // Both axes scale by 800, so the point 0.5, 0.25 becomes 400, 200.
    for (const rules::Vec2& v : body->line) shape.push_back({v.x * 800.f, v.y * 800.f});
    rules::FishCourseSetup setup;
    setup.route = rules::routeFor(shape, r.mirror, r.offsetX, r.offsetY);
    setup.speed = type->speed;
    setup.burstPeriod = rules::burstPeriodOf(r.fishType, r.burstPeriod);
    setup.id = r.fishId;
    setup.picture = pictures_.fishSize(r.fishType);
    return std::make_shared<rules::FishCourse>(std::move(setup));
}

}  // namespace server::load
