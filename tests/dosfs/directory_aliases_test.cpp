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

TEST(DirectoryAliases, NamesWhoseHostsWentStayReservedUntilTheOldestAreForgotten) {
    DirectoryAliases handed;
    constexpr std::size_t kOver = 3;
    const std::size_t count = DirectoryAliases::kMaxRetired + kOver;
    for (std::size_t n = 0; n < count; ++n) handed.hand_out(alias(n), "host " + std::to_string(n));
    // The last goes on standing for its host; every other host went, in one listing.
    handed.retire_all_but({alias(count - 1)});
    ASSERT_EQ(handed.live(), 1u);
    EXPECT_EQ(*handed.target(alias(count - 1)), "host " + std::to_string(count - 1));
    EXPECT_EQ(*handed.name_of("host " + std::to_string(count - 1)), alias(count - 1));
    for (std::size_t n = 0; n + 1 < count; ++n) {
        EXPECT_EQ(handed.target(alias(n)), nullptr) << n;
        EXPECT_EQ(handed.name_of("host " + std::to_string(n)), nullptr) << n;
        // More went than are kept reserved: the first handed out are forgotten.
        EXPECT_EQ(handed.handed_out(alias(n)), n >= kOver - 1) << n;
    }

    // A forgotten name can be handed out again, and is live and reserved as any other; the
    // next name to go pushes out the oldest still reserved.
    handed.hand_out(alias(0), "new host");
    EXPECT_TRUE(handed.handed_out(alias(0)));
    EXPECT_EQ(*handed.target(alias(0)), "new host");
    handed.retire_all_but({alias(0)});
    EXPECT_EQ(handed.live(), 1u);
    EXPECT_TRUE(handed.handed_out(alias(count - 1)));
    EXPECT_FALSE(handed.handed_out(alias(kOver - 1)));
    EXPECT_TRUE(handed.handed_out(alias(kOver)));
    handed.retire_all_but({});
    EXPECT_EQ(handed.live(), 0u);
    EXPECT_TRUE(handed.handed_out(alias(0)));
    EXPECT_EQ(handed.target(alias(0)), nullptr);
    EXPECT_FALSE(handed.handed_out(alias(kOver)));
}

}  // namespace
