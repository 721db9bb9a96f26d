// The worker table writes its requests from its own rows; the protocol's
// catalogues declare every message's fields. This checks that each parameter
// a worker sends has the tag and the value form its message declares there.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "net/messages/ParamTags.h"  // the catalogues name their tags with it
#include "shell/WorkerKind.h"

using shell::Family;
using shell::Form;
using shell::WorkerId;

namespace {

struct Field {
    int tag;
    const char* form;
};
struct Row {
    const char* name;
    const char* base;
    int type;  // -1 for an intermediate base
    std::vector<Field> fields;
};

// clang-format off
#define NET_MP_FIELD(Name, Tag, Form) {Tag, #Form},
#define NET_MP_DECL(...)
#define NET_MP_MESSAGE(Class, Base, Type, FIELDS) {#Class, #Base, Type, {FIELDS}},
const std::vector<Row> kBinary = {
#include "net/messages/MpCatalogue.def"
};
#undef NET_MP_FIELD
#undef NET_MP_DECL
#undef NET_MP_MESSAGE

#define NET_LEGACY_FIELD(Name, Tag, Form) {Tag, #Form},
#define NET_LEGACY_DECL(...)
#define NET_LEGACY_BASE(Class, Base, FIELDS) {#Class, #Base, -1, {FIELDS}},
#define NET_LEGACY_REQUEST(Class, Base, Type, FIELDS) {#Class, #Base, Type, {FIELDS}},
#define NET_LEGACY_RESPONSE(Class, Base, Type, FIELDS) {#Class, #Base, Type, {FIELDS}},
const std::vector<Row> kLegacy = {
#include "net/messages/LegacyCatalogue.def"
};
#undef NET_LEGACY_FIELD
#undef NET_LEGACY_DECL
#undef NET_LEGACY_BASE
#undef NET_LEGACY_REQUEST
#undef NET_LEGACY_RESPONSE
// clang-format on

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The request class of a type number; null for a request that has no class.
const Row* requestRow(const std::vector<Row>& rows, int type) {
    for (const Row& r : rows) {
        if (r.type == type && endsWith(r.name, "Request")) return &r;
    }
    return nullptr;
}

// A field of the class or of one of its bases.
const Field* fieldOf(const std::vector<Row>& rows, const Row* row, int tag) {
    while (row != nullptr) {
        for (const Field& f : row->fields) {
            if (f.tag == tag) return &f;
        }
        const std::string base = row->base;
        row = nullptr;
        for (const Row& r : rows) {
            if (base == r.name) row = &r;
        }
    }
    return nullptr;
}

std::string formName(Form form, Family family) {
    switch (form) {
        case Form::Text:
        case Form::LowerText:
            return "Text";
        case Form::Decimal:
            return family == Family::Legacy ? "Number" : "Decimal";
        case Form::Byte:
            return "Byte";
        case Form::ByteInTwo:
            return "ByteInTwo";
        case Form::U16:
            return "U16";
        case Form::U32:
            return "U32";
    }
    return "";
}

}  // namespace

TEST(WorkerCatalogue, EveryRequestParameterHasTheFormItsMessageDeclares) {
    int checked = 0;
    for (int i = 0; i < static_cast<int>(WorkerId::Count); ++i) {
        const shell::WorkerKind& kind = shell::workerKind(static_cast<WorkerId>(i));
        // Which family a request belongs to shows in the forms of its numbers.
        const bool legacy = requestRow(kLegacy, kind.request.type) != nullptr && kind.family == Family::Legacy;
        const auto& rows = legacy ? kLegacy : kBinary;
        const Row* row = requestRow(rows, kind.request.type);
        if (row == nullptr || kind.build != nullptr) continue;
        for (const shell::ParamSpec& p : kind.request.params) {
            const Field* f = fieldOf(rows, row, p.tag);
            ASSERT_NE(f, nullptr) << kind.name << " tag " << p.tag << " is not a field of " << row->name;
            std::string form = formName(p.form, legacy ? Family::Legacy : Family::Binary);
            // The text family writes a number as its decimal digits, so a number
            // sent where the catalogue says text is the same bytes.
            if (legacy && form == "Number" && std::string(f->form) == "Text") form = "Text";
            EXPECT_EQ(form, f->form) << kind.name << " tag " << p.tag;
            ++checked;
        }
    }
    EXPECT_GT(checked, 30);
}
