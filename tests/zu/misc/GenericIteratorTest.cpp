/*
 * Runs the generic iterators over standard containers, using the IsEnd, Get and Next loop in place
 * of begin and end pairs. Both the changeable and the const form are covered.
 */
#include "zu/misc/GenericIterator.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using zu::misc::CConstGenericIterator;
using zu::misc::CGenericIterator;

TEST(GenericIterator, WalksEveryElementInOrder)
{
    std::vector<int> values = {3, 1, 4};
    std::vector<int> seen;
    for (CGenericIterator<std::vector<int>> it(values); !it.IsEnd(); it.Next())
        seen.push_back(it.Get());
    EXPECT_EQ(values, seen);
}

TEST(GenericIterator, GetChangesTheElement)
{
    std::list<std::string> names = {"a", "b"};
    CGenericIterator<std::list<std::string>> it(names);
    // Get returns a reference into the container, so the assignment changes the list itself.
    it.Get() = "changed";
    EXPECT_EQ("changed", names.front());
    EXPECT_EQ("b", it.Next().Get()); // Next returns the iterator itself
}

TEST(GenericIterator, NoContainerOrEmptyContainerIsAtTheEnd)
{
    // Without a container there is nothing to compare with, yet IsEnd must answer true so that
    // loops stop at once.
    EXPECT_TRUE(CGenericIterator<std::vector<int>>().IsEnd());
    EXPECT_TRUE(CConstGenericIterator<std::vector<int>>().IsEnd());
    std::vector<int> empty;
    EXPECT_TRUE(CGenericIterator<std::vector<int>>(empty).IsEnd());
    EXPECT_TRUE(CConstGenericIterator<std::vector<int>>(empty).IsEnd());
}

TEST(GenericIterator, StartsAtAGivenPosition)
{
    std::vector<int> values = {1, 2, 3};
    // begin() + 2 is the last of three elements, so one Next reaches the end.
    CGenericIterator<std::vector<int>> it(values, values.begin() + 2);
    EXPECT_EQ(3, it.Get());
    EXPECT_TRUE(it.Next().IsEnd());
}

TEST(ConstGenericIterator, WalksMapsAndSets)
{
    const std::map<std::string, int> scores = {{"b", 2}, {"a", 1}};
    std::string keys;
    int sum = 0;
    for (CConstGenericIterator<std::map<std::string, int>> it(scores); !it.IsEnd(); it.Next()) {
        keys += it.Get().first;
        sum += it.Get().second;
    }
    // The map orders by key, so "a" comes first although "b" was listed first.
    EXPECT_EQ("ab", keys);
    EXPECT_EQ(3, sum);

    std::set<int> ids = {7, 5};
    CGenericIterator<std::set<int>> setIt(ids);
    EXPECT_EQ(5, setIt.Get());
    // Get must also be callable on a const iterator.
    const CGenericIterator<std::set<int>>& constView = setIt;
    EXPECT_EQ(5, constView.Get());
}

} // namespace
