// The names handed out in one directory: live while their host names are there, reserved once
// those go, and forgotten oldest first past the number a directory keeps reserved.

#include <gtest/gtest.h>

#include <string>

#include "platform/dos/dosfs_aliases.h"

namespace {

using platform::dosalias::DirectoryAliases;

std::string alias(std::size_t n) {
    return "NAME~" + std::to_string(n);
}

std::string host(std::size_t n) {
    return "host " + std::to_string(n);
}

// How many of the names from..to-1 are still handed out.
std::size_t reserved(const DirectoryAliases& handed, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (std::size_t n = from; n < to; ++n) count += handed.handed_out(alias(n)) ? 1 : 0;
    return count;
}

TEST(DirectoryAliases, NamesWhoseHostsWentStayReservedUntilTheOldestAreForgotten) {
    DirectoryAliases handed;
    // Two listings: the first two names go in the first, all but the last of the others in the
    // second, one more than are kept reserved in all.
    const std::size_t count = DirectoryAliases::kMaxRetired + 3;
    handed.hand_out(alias(0), host(0));
    handed.hand_out(alias(1), host(1));
    handed.retire_all_but({});
    EXPECT_EQ(handed.live(), 0u);
    EXPECT_EQ(reserved(handed, 0, 2), 2u);
    for (std::size_t n = 2; n < count; ++n) handed.hand_out(alias(n), host(n));
    handed.retire_all_but({alias(count - 1)});
    ASSERT_EQ(handed.live(), 1u);
    EXPECT_EQ(*handed.target(alias(count - 1)), host(count - 1));
    EXPECT_EQ(*handed.name_of(host(count - 1)), alias(count - 1));
    for (std::size_t n = 0; n + 1 < count; ++n) {
        EXPECT_EQ(handed.target(alias(n)), nullptr) << n;
        EXPECT_EQ(handed.name_of(host(n)), nullptr) << n;
    }
    // The two that went first are forgotten; the others stay reserved.
    EXPECT_EQ(reserved(handed, 0, 2), 0u);
    EXPECT_EQ(reserved(handed, 2, count), count - 2);

    // A forgotten name can be handed out again and is live and reserved as any other; the next
    // name to go pushes out one of the oldest still reserved, never itself.
    handed.hand_out(alias(0), "new host");
    EXPECT_TRUE(handed.handed_out(alias(0)));
    EXPECT_EQ(*handed.target(alias(0)), "new host");
    handed.retire_all_but({alias(0)});
    EXPECT_EQ(handed.live(), 1u);
    EXPECT_TRUE(handed.handed_out(alias(count - 1)));
    EXPECT_EQ(reserved(handed, 2, count - 1), count - 4);
    handed.retire_all_but({});
    EXPECT_EQ(handed.live(), 0u);
    EXPECT_TRUE(handed.handed_out(alias(0)));
    EXPECT_EQ(handed.target(alias(0)), nullptr);
    EXPECT_TRUE(handed.handed_out(alias(count - 1)));
    EXPECT_EQ(reserved(handed, 2, count - 1), count - 5);
}

}  // namespace
