// The fish field as a load player sees it: the path file, the fish types
// and the picture sizes of an asset folder, read through the game's shared
// rules, so that a load player can aim at a fish where every client shows
// it and claim only what its net covered, as an honest client does.
#pragma once

#include <memory>
#include <string>

#include "net/messages/Records.h"
#include "rules/FishCourse.h"
#include "rules/FishTable.h"
#include "rules/PathFile.h"
#include "rules/PictureSizes.h"

namespace server::load {

class LoadField {
public:
    // False with a reason when the folder lacks the path file or the tables.
    bool load(const std::string& assetsDir, std::string& error);
    // The course of a fish of that record; null for a path or type the
    // files do not hold.
    std::shared_ptr<rules::FishCourse> course(const ClientFishInfo_s& record) const;

private:
    rules::PathFile paths_;
    rules::FishTable table_;
    rules::PictureSizes pictures_;
};

}  // namespace server::load
