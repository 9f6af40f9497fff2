#include "app/ArchiveFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(ArchiveFolders, FileNameWithoutExtensionNumberedWhenRepeated)
{
    const std::vector<std::string> names =
        ArchiveFolderNames({"a/base.ipak", "b/base.ipak", "patch.ipak", "c/base.ipak", "d/base (2).ipak", ".ipak",
                            "e/Base.IPAK", "rock.v2.ipak"});
#ifdef _WIN32
    const std::string differentCase = "Base (4)"; // folder names ignore case there
#else
    const std::string differentCase = "Base";
#endif
    EXPECT_EQ(names, (std::vector<std::string>{"base", "base (2)", "patch", "base (3)", "base (2) (2)", ".ipak",
                                                differentCase, "rock.v2"}));
}

} // namespace
