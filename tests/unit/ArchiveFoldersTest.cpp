#include "app/ArchiveFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(ArchiveFolders, FileNameWithoutExtensionNumberedWhenRepeated)
{
    const std::vector<std::string> names =
        ArchiveFolderNames({"a/base.ipak", "b/base.ipak", "patch.ipak", "c/base.ipak", "d/base (2).ipak",
                            "e/Base.IPAK", "rock.v2.ipak", "f/\xC3\x89t\xC3\xA9.ipak", "g/\xC3\xA9T\xC3\x89.ipak"});
    // Letter case is ignored alike on every system, so both number the same folders.
    EXPECT_EQ(names, (std::vector<std::string>{"base", "base (2)", "patch", "base (3)", "base (2) (2)", "Base (4)",
                                                "rock.v2", "\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89 (2)"}));
}

TEST(ArchiveFolders, EveryNameStaysInsideTheOutputFolder)
{
    const std::vector<std::string> names = ArchiveFolderNames(
        {"x/...ipak", "x/..ipak", "x/.ipak", "x/n..ipak", "x/n .ipak", "x/aux.ipak", "x/nul.tar.ipak", "x/Con .ipak",
         "x/a:b.ipak", "x/. . .ipak"});
    EXPECT_EQ(names, (std::vector<std::string>{"_", "_ (2)", "_ (3)", "n", "n (2)", "aux_", "nul_.tar", "Con_",
                                                "a_b", "_ (4)"}));
}

} // namespace
