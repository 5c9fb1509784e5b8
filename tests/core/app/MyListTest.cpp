/*
 * Checks CMyList, a doubly linked list of untyped element pointers, through its public calls.
 * Appends and removes must keep the head, tail, prev and next links consistent, and what happens
 * to an element when its node goes depends on the list's mode. A list left in its starting mode
 * leaves every element alone. A list set to kModeOwns passes each non-null element to the release
 * callback or the element deleter when its node is removed, cleared or destroyed. The helpers
 * record released values in a global vector and walk the list from Head to read the int behind
 * each node.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/app/MyList.h"

using tarsel::app::CMyList;

namespace {
// Shared by the tests that count releases, so each of them clears it before it starts.
std::vector<int> g_released;
void Release(void* e) { g_released.push_back(*static_cast<int*>(e)); }
int* NewInt(int v) {
    int* p = static_cast<int*>(std::malloc(sizeof(int)));
    *p = v;
    return p;
}
std::vector<int> Values(const CMyList& l) {
    std::vector<int> out;
    for (CMyList::Node* n = l.Head(); n; n = n->next) out.push_back(*static_cast<int*>(n->element));
    return out;
}
}  // namespace

TEST(CMyList, StartsEmptyAndBorrowing) {
    CMyList l;
    EXPECT_EQ(l.Mode(), 17);
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.Head(), nullptr);
    EXPECT_EQ(l.Tail(), nullptr);
}

TEST(CMyList, AppendAndRemoveKeepTheLinksRight) {
    int a = 1, b = 2, c = 3;
    CMyList l;
    EXPECT_EQ(l.Append(&a), 1);
    EXPECT_EQ(l.Append(&b), 1);
    EXPECT_EQ(l.Append(&c), 1);
    EXPECT_EQ(Values(l), (std::vector<int>{1, 2, 3}));
    // With three nodes, stepping back twice from the tail has to land on the head.
    EXPECT_EQ(l.Tail()->prev->prev, l.Head());
    l.Remove(l.Head()->next);
    EXPECT_EQ(Values(l), (std::vector<int>{1, 3}));
    EXPECT_EQ(l.Head()->next, l.Tail());
    EXPECT_EQ(l.Tail()->prev, l.Head());
    l.Remove(l.Tail());
    EXPECT_EQ(l.Head(), l.Tail());
    l.Remove(l.Head());  // the only node
    EXPECT_EQ(l.Head(), nullptr);
    EXPECT_EQ(l.Tail(), nullptr);
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(a + b + c, 6);  // borrowed elements are untouched
}

TEST(CMyList, OwningListReleasesAndFreesEachElement) {
    g_released.clear();
    auto* l = new CMyList;
    l->SetMode(CMyList::kModeOwns);
    l->SetReleaseCallback(Release);
    for (int v : {5, 6, 7}) l->Append(NewInt(v));
    l->Append(nullptr);  // a null element is unlinked without a callback
    l->Remove(l->Head());
    EXPECT_EQ(g_released, std::vector<int>{5});
    l->Destroy(true);  // clear, then free the list object
    // Destroy clears the three nodes that are left, in list order, so 6 and 7 follow the 5 from
    // the earlier Remove and the null node adds nothing.
    EXPECT_EQ(g_released, (std::vector<int>{5, 6, 7}));
}

TEST(CMyList, BorrowingListNeverCallsTheCallback) {
    g_released.clear();
    int x = 9;
    {
        CMyList l;
        l.SetReleaseCallback(Release);
        l.Append(&x);
        l.Clear();
        EXPECT_EQ(l.Count(), 0);
        l.Append(&x);
    }
    // The callback is set here too, but in the starting mode neither Clear nor the list's end
    // calls it.
    EXPECT_TRUE(g_released.empty());
}

TEST(CMyList, CustomDeleterForTypedElements) {
    static int deleted = 0;
    struct Rec {
        std::string name;
        ~Rec() { ++deleted; }
    };
    CMyList l;
    l.SetMode(CMyList::kModeOwns);
    l.SetElementDeleter([](void* e) { delete static_cast<Rec*>(e); });
    l.Append(new Rec{"a"});
    l.Append(new Rec{"b"});
    l.Clear();
    EXPECT_EQ(deleted, 2);
}
