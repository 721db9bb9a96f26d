/*
 * Checks that kit::tr returns the key itself without a lookup, and the lookup's answer while one
 * is installed.
 */
#include <gtest/gtest.h>

#include "kit/Texts.h"

namespace {

TEST(Texts, AnswerWithTheKeyUntilALookupIsInstalled) {
    kit::Texts::setLookup({});
    EXPECT_EQ(kit::tr("timeout"), "timeout");
    kit::Texts::setLookup([](const std::string& key) { return "<" + key + ">"; });
    EXPECT_EQ(kit::tr("close"), "<close>");
    kit::Texts::setLookup({});
    EXPECT_EQ(kit::tr("close"), "close");
}

}  // namespace
