/*
 * Turns the text tables of the art tool into data: fish types, picture sizes and one Entry for
 * each file to make. Fish types and manifests are parsed first, because parseRecipes takes both
 * results as input. It gets its rows from readTableRows, expands fish rows by frame and other rows
 * by the number ranges in their names, and puts the manifest's picture size over the computed or
 * listed one. A bad recipe row adds a message to Table::errors and the remaining rows are still
 * read, while unreadable fish and manifest lines are dropped without a message. Colours that
 * depend on other rows are filled in at the very end.
 */
#include "app/artgen/Recipes.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace artgen {

namespace {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// An empty field in the middle is kept, but a '|' at the very end adds none: "a|b|" gives two
// fields, not three. A row therefore cannot leave its last column blank, which is why the atlas
// column is written "-" when there is none.
std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '|')) fields.push_back(trim(field));
    return fields;
}

}  // namespace

std::vector<TableRow> readTableRows(const std::string& text, std::size_t fieldCount, std::vector<std::string>& errors) {
    std::vector<TableRow> rows;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        // Counted before blank and '#' lines are skipped, so the number in an error matches the
        // line an editor shows.
        ++lineNumber;
        const std::string trimmed = trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        TableRow row{lineNumber, splitFields(trimmed)};
        if (row.fields.size() == fieldCount) rows.push_back(std::move(row));
        else errors.push_back(row.error((std::to_string(fieldCount) + " fields expected").c_str()));
    }
    return rows;
}

namespace {

// Both numbers are included in the range, and end is one past the '}'. The default 0 to 0 holds
// exactly one number, which parseRecipes uses to make one pass for a name without ranges.
struct Range {
    std::size_t begin = 0, end = 0;  // the "{a-b}" text in the name
    int from = 0, to = 0;
};

// The "{a-b}" ranges of a name, in order; false when one is malformed.
bool findRanges(const std::string& name, std::vector<Range>& ranges) {
    for (std::size_t pos = name.find('{'); pos != std::string::npos; pos = name.find('{', pos + 1)) {
        const std::size_t close = name.find('}', pos);
        if (close == std::string::npos) return false;
        Range r;
        r.begin = pos;
        r.end = close + 1;
        if (std::sscanf(name.substr(pos, close - pos + 1).c_str(), "{%d-%d}", &r.from, &r.to) != 2) return false;
        // Equal ends are allowed, so "{3-3}" is one number. The limit of 1000 numbers in a range
        // keeps a mistyped row from flooding the table.
        if (r.from < 0 || r.to < r.from || r.to - r.from > 999) return false;
        ranges.push_back(r);
    }
    return ranges.size() <= 2;
}

// Puts the numbers into a label by position: "{1}" is the first range's number, "{2}" the
// second's. With the numbers 4 and 7, "{2} of {1}" becomes "7 of 4". A key without a number, such
// as "{2}" in a row with one range, stays in the text.
std::string substitute(std::string text, const std::vector<int>& numbers) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::string key = "{" + std::to_string(i + 1) + "}";
        for (std::size_t pos = text.find(key); pos != std::string::npos; pos = text.find(key))
            text.replace(pos, key.size(), std::to_string(numbers[i]));
    }
    return text;
}

// Copies the text between the ranges and puts a number where each range stood, so "a{1-3}b" with
// the number 2 gives "a2b". It needs one number for each range, in the same left-to-right order
// that findRanges produces.
std::string nameWith(const std::string& name, const std::vector<Range>& ranges, const std::vector<int>& numbers) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        out += name.substr(at, ranges[i].begin - at) + std::to_string(numbers[i]);
        at = ranges[i].end;
    }
    return out + name.substr(at);
}

// Distinct hues along a range: evenly spread, so neighbours differ most.
Rgba hueFor(int index, int count) {
    // A full circle is divided by the count, so the last hue does not fall on the first. With four
    // numbers the step is 90 and the hues are 200, 290, 380 and 470: values past 360 are handed to
    // fromHsv as they are.
    const float step = 360.f / static_cast<float>(count > 0 ? count : 1);
    return fromHsv(200.f + step * static_cast<float>(index), 0.7f, 0.9f);
}

// Pictures that stand for a fish type show it in that type's colour.
void giveFishColours(std::vector<Entry>& entries) {
    std::map<int, Rgba> byType;
    for (const Entry& e : entries)
        if (e.kind == "fish") byType[e.fish.type] = e.colour;
    std::vector<Rgba> inOrder;
    // Stops at the first type without a fish row, so that position in the list still means the
    // type. With types 1, 2 and 4 the list holds two colours.
    for (int type = 1; byType.count(type); ++type) inOrder.push_back(byType[type]);
    for (Entry& e : entries) {
        // An icon's type is the first number of its name. An icon without a number, or of a type
        // that has no fish row, keeps the colour of its own row.
        if (e.kind == "fishicon" && !e.numbers.empty() && byType.count(e.numbers[0])) e.colour = byType[e.numbers[0]];
        if (e.kind == "diary") e.fishColours = inOrder;
    }
}

}  // namespace

std::optional<Rgba> parseColour(const std::string& text) {
    unsigned r = 0, g = 0, b = 0;
    char tail = 0;
    // The extra %c catches a digit pair cut short: "#12345g" has seven characters, but the third
    // number stops at 5 and 'g' becomes a fourth result, so the text is refused.
    if (text.size() != 7 || std::sscanf(text.c_str(), "#%2x%2x%2x%c", &r, &g, &b, &tail) != 3) return std::nullopt;
    return Rgba{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b), 255};
}

std::vector<FishType> parseFishTypes(const std::string& text) {
    std::vector<FishType> types;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        FishType f;
        int speed = 0;
        // The speed has to be present for the line to count as a fish row, but its value is not
        // kept.
        if (std::sscanf(line.c_str(), "%d %d %d %d %d", &f.type, &f.value, &f.swimFrames, &f.deathFrames, &speed) !=
            5)
            continue;
        // At least one swim frame is required, while no death frames at all is allowed. Both
        // counts stay below 100, which bounds the entries one fish row can make.
        if (f.type < 1 || f.swimFrames < 1 || f.swimFrames > 99 || f.deathFrames < 0 || f.deathFrames > 99) continue;
        types.push_back(f);
    }
    return types;
}

// The width grows with the square root of the value, so high values do not give huge pictures. A
// value of 4 gives 44 + 20 = 64 wide and 64 * 0.56, rounded to 36, high. Zero and negative values
// count as 1, which gives 54 by 30.
void fishSize(int value, int& width, int& height) {
    const double v = value > 0 ? value : 1;
    width = static_cast<int>(std::lround(44.0 + 10.0 * std::sqrt(v)));
    height = static_cast<int>(std::lround(width * 0.56));
}

SizeList parseManifests(const std::vector<std::string>& texts) {
    SizeList sizes;
    for (const std::string& text : texts) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            line = trim(line);
            if (line.empty() || line[0] == '#') continue;
            // Searching from the end lets a name contain spaces: "fish1 (2).png 54 30" splits
            // before "54" and before "30". The line is trimmed, so this space is not its first
            // character and second - 1 cannot wrap.
            const auto second = line.find_last_of(' ');
            if (second == std::string::npos) continue;
            const auto first = line.find_last_of(' ', second - 1);
            if (first == std::string::npos || first == 0) continue;
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(line.c_str() + first, "%d %d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 4096 ||
                h > 4096)
                continue;
            sizes[trim(line.substr(0, first))] = {w, h};
        }
    }
    return sizes;
}

// A row that fails a check is reported through fail and makes no entries at all. The checks run
// before the entries of a row are added, so a row is expanded whole or not at all.
Table parseRecipes(const std::string& text, const std::vector<FishType>& fish, const SizeList& manifest) {
    Table table;
    auto sizeFromManifest = [&manifest](Entry& e) {
        const auto it = manifest.find(e.name);
        if (it == manifest.end()) return;
        e.width = it->second.first;
        e.height = it->second.second;
    };
    for (const TableRow& row : readTableRows(text, 6, table.errors)) {
        auto fail = [&](const char* why) { table.errors.push_back(row.error(why)); };
        const std::vector<std::string>& f = row.fields;
        Entry base;
        base.kind = f[2];
        base.atlas = f[5] == "-" ? std::string() : f[5];
        const std::string& name = f[0];
        const auto dot = name.find_last_of('.');
        const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
        base.sound = ext == ".mp3" || ext == ".wav";
        const bool hue = f[3] == "hue";
        // A sound has no colour to draw with, so its colour column may hold anything.
        if (!hue && !base.sound) {
            const auto colour = parseColour(f[3]);
            if (!colour) {
                fail("colour is neither #rrggbb nor hue");
                continue;
            }
            base.colour = *colour;
        }

        if (base.kind == "fish") {
            int type = 0;
            if (std::sscanf(name.c_str(), "fish%d", &type) != 1 || name.find("(*)") == std::string::npos) {
                fail("a fish row is named fishN (*).png");
                continue;
            }
            const FishType* row = nullptr;
            // There is no early exit, so a type listed twice in the fish table uses its later row.
            for (const FishType& t : fish)
                if (t.type == type) row = &t;
            if (!row) {
                fail("fish type missing from the fish table");
                continue;
            }
            const int frames = row->swimFrames + row->deathFrames;
            for (int k = 1; k <= frames; ++k) {
                Entry e = base;
                e.name = "fish" + std::to_string(type) + " (" + std::to_string(k) + ")" + ext;
                // The computed size is set first and the manifest's, if it lists this name,
                // replaces it. The size column of a fish row is not read.
                fishSize(row->value, e.width, e.height);
                sizeFromManifest(e);
                e.fish = *row;
                // File numbers run through the swim frames and on into the death frames, while the
                // phase restarts at 0. With 4 swim and 2 death frames, k = 5 is the first death
                // frame: frame 0 of 2.
                e.dying = k > row->swimFrames;
                e.frame = e.dying ? k - row->swimFrames - 1 : k - 1;
                e.frameCount = e.dying ? row->deathFrames : row->swimFrames;
                e.numbers = {type, k};
                e.label = f[4];
                table.entries.push_back(e);
            }
            continue;
        }

        // Sounds go through the same check, so a length is at most 4096 milliseconds and a pitch
        // at most 4096 hertz.
        if (std::sscanf(f[1].c_str(), "%d %d", &base.width, &base.height) != 2 || base.width < 1 ||
            base.height < 1 || base.width > 4096 || base.height > 4096) {
            fail("size is not two positive numbers");
            continue;
        }
        std::vector<Range> ranges;
        if (!findRanges(name, ranges)) {
            fail("a range is not {a-b}, or there are more than two");
            continue;
        }
        const Range outer = ranges.empty() ? Range{} : ranges.front();
        const Range inner = ranges.size() == 2 ? ranges.back() : outer;
        for (int a = outer.from; a <= outer.to; ++a)
            for (int b = inner.from; b <= inner.to; ++b) {
                // With fewer than two ranges, inner is a copy of outer and would repeat each name.
                // Leaving after the first pass gives one entry for each outer number.
                if (ranges.size() < 2 && b != inner.from) break;
                Entry e = base;
                if (!ranges.empty()) e.numbers.push_back(a);
                if (ranges.size() == 2) e.numbers.push_back(b);
                e.name = nameWith(name, ranges, e.numbers);
                e.label = substitute(f[4], e.numbers);
                const Range& last = ranges.size() == 2 ? inner : outer;
                // The phase follows the last range: a name with "{1-2}" and "{1-3}" makes six
                // entries, and the one numbered 2 and 3 is frame 2 of 3.
                e.frame = (ranges.size() == 2 ? b : a) - last.from;
                e.frameCount = last.to - last.from + 1;
                // The hue depends on the first range alone, so entries that differ just in the
                // second number share a colour.
                if (hue) e.colour = hueFor(a - outer.from, outer.to - outer.from + 1);
                // A sound's width and height are milliseconds and hertz, which a picture size must
                // not replace.
                if (!e.sound) sizeFromManifest(e);
                table.entries.push_back(e);
            }
    }
    // Has to wait until all rows are expanded, because an icon or diary row may stand above the
    // fish rows it takes its colours from.
    giveFishColours(table.entries);
    return table;
}

}  // namespace artgen
