/*
 * Checks boxed values and the vector that holds references to them. Boxes are told apart by
 * dynamic_cast, and reference counts are read after a frame step, because until then a new object
 * also carries the reference it was created with.
 */
#include "engine/Value.h"

#include <gtest/gtest.h>

#include "engine/RefVector.h"
#include "tests/support/FrameDriver.h"

namespace {

using namespace engine;

class BoxedValues : public testsupport::EngineTest {};

TEST_F(BoxedValues, BoxesKeepTheirValueAndAreTellableApart) {
    // The RefPtr entries keep the boxes alive through the frame step below.
    RefPtr<Ref> boxes[] = {Integer::create(7), Float::create(-1.f), Bool::create(true), String::create("fish.png"),
                           PointValue::create({3, 4})};
    driver.step();
    EXPECT_EQ(dynamic_cast<Integer*>(boxes[0].get())->getValue(), 7);
    EXPECT_EQ(dynamic_cast<Float*>(boxes[1].get())->getValue(), -1.f);
    EXPECT_TRUE(dynamic_cast<Bool*>(boxes[2].get())->getValue());
    EXPECT_EQ(dynamic_cast<String*>(boxes[3].get())->getValue(), "fish.png");
    EXPECT_EQ(dynamic_cast<PointValue*>(boxes[4].get())->getValue(), Point(3, 4));
    EXPECT_EQ(dynamic_cast<String*>(boxes[0].get()), nullptr);
    EXPECT_EQ(dynamic_cast<Float*>(boxes[0].get()), nullptr);
}

TEST_F(BoxedValues, RefVectorHoldsOneReferencePerEntryAndReleasesOnErase) {
    RefVector<Float> tags;
    Float* a = Float::create(1.f);
    Float* b = Float::create(2.f);
    tags.pushBack(a);
    // Null is not stored, and the insert at 99 goes to the end, which leaves b, a, a.
    tags.pushBack(nullptr);
    tags.insert(0, b);
    tags.insert(99, a);
    driver.step();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags.at(0), b);
    EXPECT_EQ(tags.at(3), nullptr);
    EXPECT_EQ(a->referenceCount(), 2u);
    {
        RefVector<Float> copy = tags;
        // The copy adds a reference for each of its own two entries and gives both back at the end
        // of the block.
        EXPECT_EQ(a->referenceCount(), 4u);
    }
    EXPECT_EQ(a->referenceCount(), 2u);
    // Removes one of the two entries for a, not both.
    EXPECT_TRUE(tags.eraseObject(a));
    EXPECT_EQ(a->referenceCount(), 1u);
    EXPECT_EQ(tags.indexOf(a), 1u);
    // This drops the last reference to a, so a must not be used from here on.
    tags.replace(1, b);
    EXPECT_EQ(b->referenceCount(), 2u);
    // An index past the end changes nothing.
    tags.erase(7);
    EXPECT_EQ(tags.size(), 2u);
}

}  // namespace
