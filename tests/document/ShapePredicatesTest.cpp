// What each shape may carry and what it may change into.

#include "document/ShapePredicates.h"

#include <gtest/gtest.h>

#include "document/LineAttributes.h"

namespace {

TEST(ShapePredicates, WhatEachShapeMayCarry) {
    const struct {
        int16_t shape;
        bool line, text, lowerLevel, notecard, icon;
    } cases[] = {
        {0, false, true, true, true, false},      {1, false, true, true, true, false},
        {2, false, true, false, false, false},    {3, true, false, false, false, false},
        {4, false, true, true, true, false},      {17, false, true, true, true, false},
        {19, false, true, false, false, false},   {20, false, false, true, false, false},
        {21, false, true, true, true, true},      {44, false, true, true, true, true},
        {45, false, true, true, true, false},     {100, false, true, true, true, false},
        {101, false, false, true, false, false},  {124, false, false, true, false, false},
        {125, false, true, true, true, false},    {-1, false, true, true, true, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(IsLine(k.shape), k.line) << k.shape;
        EXPECT_EQ(ShapeCanHaveText(k.shape), k.text) << k.shape;
        EXPECT_EQ(ShapeCanHaveLowerLevel(k.shape), k.lowerLevel) << k.shape;
        EXPECT_EQ(ShapeCanHaveNotecard(k.shape), k.notecard) << k.shape;
        EXPECT_EQ(ShapeIsIcon(k.shape), k.icon) << k.shape;
    }
}

TEST(ShapePredicates, WhatMayChangeShape) {
    const struct {
        int16_t from, to;
        bool allowed;
    } cases[] = {
        {4, 8, true},     {8, 4, true},    {4, 101, false}, {101, 4, false}, {101, 124, true},
        {124, 101, true}, {17, 4, false},  {4, 20, false},  {0, 0, false},   {4, 1, false},
        {2, 4, false},    {4, 3, false},   {19, 5, false},  {21, 45, true},  {45, 9, true},
        {100, 125, true}, {101, 125, false},
    };
    for (const auto& k : cases) EXPECT_EQ(ShapeCanBeChangedTo(k.from, k.to), k.allowed) << k.from << " to " << k.to;
}

TEST(ShapePredicates, ThicknessIsTheLowFourBits) {
    EXPECT_EQ(GetThickness(0x23), 3);
    EXPECT_EQ(GetThickness(SetHairline(0)), 0);
    EXPECT_EQ(GetThickness(0x1F), 15);
}

}  // namespace
