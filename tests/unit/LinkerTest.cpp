// The name linker: loading database folders and files, lookups, hostile files, and the
// names that reach the file system.
#include "fixture/Fixture.h"
#include "linker/NameLinker.h"
#include "linker/PilkFormat.h"
#include "linker/PilkWriter.h"
#include "support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Pilk::LinkerFileHeader;
using Pilk::NameEntry;

// Builds a .pilk file in memory. If the build fails, the test fails with the builder's message.
Bytes Database(const std::vector<NameEntry>& entries, std::int16_t compression = Pilk::CompressionLzss,
               bool scramble = true)
{
    Bytes file;
    std::string message;
    EXPECT_TRUE(Pilk::BuildPilkFile(entries, {compression, scramble}, file, message)) << message;
    return file;
}

// A file whose header fields are changed after it was built (its data part stays).
Bytes WithHeader(Bytes file, const std::function<void(LinkerFileHeader&)>& change)
{
    // The header is decoded, edited by `change` and re-encoded over the first HeaderSize bytes.
    // The data part is left as built, so fields such as DataSize may no longer match it.
    unsigned char stored[Pilk::HeaderSize];
    std::memcpy(stored, file.data(), Pilk::HeaderSize);
    LinkerFileHeader header;
    EXPECT_TRUE(Pilk::DecodeHeader(stored, header));
    change(header);
    Pilk::EncodeHeader(header, stored);
    std::memcpy(file.data(), stored, Pilk::HeaderSize);
    return file;
}

// A file made of the given header and data part, neither scrambled.
Bytes RawFile(LinkerFileHeader header, const Bytes& data)
{
    // DataSize always comes from `data`. Callers set only the record count and compression; the
    // other fields keep the header's defaults.
    header.DataSize = static_cast<std::int32_t>(data.size());
    unsigned char stored[Pilk::HeaderSize];
    Pilk::EncodeHeader(header, stored);
    Bytes file(Pilk::HeaderSize + data.size());
    std::memcpy(file.data(), stored, Pilk::HeaderSize);
    std::copy(data.begin(), data.end(), file.begin() + Pilk::HeaderSize);
    return file;
}

struct Lookup {
    std::string text;
    bool linked;
};

// The name starts empty, so `text` is either the linked name or, when there is no link, the key in
// decimal.
Lookup Find(std::uint32_t key)
{
    Pell::xStr name;
    const bool linked = AppendLinkedName(name, key);
    return {name.c_str(), linked};
}

class Linker : public ::testing::Test {
protected:
    // The linker's tables are global. Freeing them after each test keeps one test's loads from
    // answering another's lookups.
    void TearDown() override { FreeNameLinker(); }
    void Write(const std::string& name, const Bytes& bytes) { fixture::WriteFile(dir / name, bytes); }
    bool LoadFolder() { return LoadNameLinker(Pell::xStr(dir.path().c_str())); }
    support::TempDir dir;
};

// ---- Folders of database files -------------------------------------------------------

struct Expect {
    std::uint32_t key;
    const char* name; // nullptr: not linked, the key in decimal
};

struct FolderCase {
    const char* name;
    std::function<std::vector<std::pair<std::string, Bytes>>()> files;
    bool loads;
    std::vector<Expect> lookups;
};

const Bytes NotADatabase(40, 'x');

// In FirstLoadedFileWins, a.pilk's name for key 5 wins although b.pilk was written first. In the
// unsorted table 30, 10, 20, a search for 30 passes 10 and then 20 and gives up. UPPER.PILK loads,
// so the extension is matched without regard to case.
const FolderCase FolderCases[] = {
    {"FirstLoadedFileWins",
     [] { return std::vector<std::pair<std::string, Bytes>>{
              {"b.pilk", Database({{5, "second"}, {6, "six"}})}, {"a.pilk", Database({{5, "first"}})}}; },
     true, {{5, "first"}, {6, "six"}}},
    {"UnsortedTableMissesSomeKeys",
     [] { return std::vector<std::pair<std::string, Bytes>>{{"a.pilk", Database({{30, "c"}, {10, "a"}, {20, "b"}})}}; },
     true, {{10, "a"}, {20, "b"}, {30, nullptr}}},
    {"SixTriesAndFailuresUseThemUp",
     [] {
         // The expected lookups show six files tried in all. The three failures f1 to f3 use up
         // half, so only f4 to f6 load, and keys 7 and 8 stay unlinked.
         std::vector<std::pair<std::string, Bytes>> files;
         for (int i = 1; i <= 3; ++i)
             files.push_back({"f" + std::to_string(i) + ".pilk", NotADatabase});
         for (std::uint32_t i = 4; i <= 8; ++i)
             files.push_back({"f" + std::to_string(i) + ".pilk", Database({{i, "n" + std::to_string(i)}})});
         return files;
     },
     true, {{4, "n4"}, {5, "n5"}, {6, "n6"}, {7, nullptr}, {8, nullptr}}},
    {"EmptyNameIsNotFound",
     [] { return std::vector<std::pair<std::string, Bytes>>{
              {"a.pilk", Database({{9, ""}, {10, ""}})}, {"b.pilk", Database({{9, "nine"}})}}; },
     true, {{9, "nine"}, {10, nullptr}}},
    {"KeysCompareUnsigned",
     [] { return std::vector<std::pair<std::string, Bytes>>{{"a.pilk", Database({{1, "one"}, {0x7FFFFFFF, "low"},
                                                                                   {0x80000000, "high"}, {0xFFFFFFFF, "max"}})}}; },
     true, {{1, "one"}, {0x7FFFFFFF, "low"}, {0x80000000, "high"}, {0xFFFFFFFF, "max"}, {0x80000001, nullptr}}},
    {"EmptyFolder", [] { return std::vector<std::pair<std::string, Bytes>>{}; }, false, {{1, nullptr}}},
    {"OnlyPilkFilesAreTried",
     [] { return std::vector<std::pair<std::string, Bytes>>{
              {"names.txt", Database({{1, "txt"}})}, {"a.pilk.bak", Database({{2, "bak"}})},
              {"UPPER.PILK", Database({{3, "upper"}})}}; },
     true, {{1, nullptr}, {2, nullptr}, {3, "upper"}}},
    {"DatabaseWithoutRecordsLoads",
     [] { return std::vector<std::pair<std::string, Bytes>>{{"a.pilk", Database({}, Pilk::CompressionNone)}}; },
     true, {{0, nullptr}}},
    {"NoScramblingWhenOffsetIsNotPositive",
     [] { return std::vector<std::pair<std::string, Bytes>>{{"a.pilk", WithHeader(Database({{7, "seven"}}, 0, false),
                                                                                    [](LinkerFileHeader& h) {
                                                                                        // The database was built unscrambled. With a
                                                                                        // non-positive offset the range is ignored, even a
                                                                                        // length far past the data.
                                                                                        h.ScrambleOffset = -3;
                                                                                        h.ScrambleLength = 1000000;
                                                                                    })}}; },
     true, {{7, "seven"}}},
    {"NegativeCompressionIsPlain",
     [] { return std::vector<std::pair<std::string, Bytes>>{{"a.pilk", WithHeader(Database({{7, "seven"}}, 0),
                                                                                    [](LinkerFileHeader& h) { h.Compression = -1; })}}; },
     true, {{7, "seven"}}},
};

class LinkerFolder : public Linker, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(LinkerFolder, LoadsAndLooksUp)
{
    const FolderCase& c = GetParam();
    // Files are written in the order the case lists, before the folder loads.
    for (const auto& [name, bytes] : c.files())
        Write(name, bytes);
    EXPECT_EQ(LoadFolder(), c.loads);
    for (const Expect& e : c.lookups) {
        const Lookup found = Find(e.key);
        EXPECT_EQ(found.text, e.name ? e.name : std::to_string(e.key)) << "key " << e.key;
        EXPECT_EQ(found.linked, e.name != nullptr) << "key " << e.key;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkerFolder, ::testing::ValuesIn(FolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Linker, MissingFolderLoadsNothing)
{
    // A folder that does not exist loads nothing, and lookups fall back to the decimal key.
    EXPECT_FALSE(LoadNameLinker(Pell::xStr((dir / "absent").c_str())));
    EXPECT_EQ(Find(1).text, "1");
}

TEST_F(Linker, ReloadingReplacesAndFreeingForgets)
{
    Write("a.pilk", Database({{1, "one"}}));
    ASSERT_TRUE(LoadFolder());
    ASSERT_TRUE(LoadFolder()); // a second load must not pile up tables
    EXPECT_EQ(Find(1).text, "one");
    // After freeing, lookups behave as if nothing had ever loaded.
    FreeNameLinker();
    EXPECT_FALSE(Find(1).linked);
}

TEST_F(Linker, StoredNameIsTheOneLinkedBeforeCleaning)
{
    // FindStoredName gives the name after conversion to UTF-8 but before file-name cleaning: the
    // slash stays, and the byte E9 becomes two bytes. Key 3's "." in a.pilk cannot be used, so
    // b.pilk's "dot" answers.
    Write("a.pilk", Database({{1, "terrain/rock"}, {2, "caf\xE9"}, {3, "."}}));
    Write("b.pilk", Database({{3, "dot"}}));
    ASSERT_TRUE(LoadFolder());
    std::string stored;
    EXPECT_TRUE(FindStoredName(1, stored));
    EXPECT_EQ(stored, "terrain/rock");
    EXPECT_TRUE(FindStoredName(2, stored));
    EXPECT_EQ(stored, "caf\xC3\xA9");
    EXPECT_TRUE(FindStoredName(3, stored)); // the record whose name could be used
    EXPECT_EQ(stored, "dot");
    EXPECT_FALSE(FindStoredName(4, stored));
}

TEST_F(Linker, AppendsToTheGivenName)
{
    Write("a.pilk", Database({{1, "grass"}}));
    ASSERT_TRUE(LoadFolder());
    // Text is appended to what the name already holds. On a miss the decimal key is appended and
    // false comes back, giving "out/DXT1_grass2".
    Pell::xStr name("out/DXT1_");
    EXPECT_TRUE(AppendLinkedName(name, 1));
    EXPECT_STREQ(name.c_str(), "out/DXT1_grass");
    EXPECT_FALSE(AppendLinkedName(name, 2));
    EXPECT_STREQ(name.c_str(), "out/DXT1_grass2");
}

// ---- Every compression, scrambled and not ---------------------------------------------

TEST_F(Linker, EveryCompressionAndScramblingRoundTrips)
{
    std::mt19937 rng(5);
    std::vector<NameEntry> entries;
    // Keys rise by 1 to 100000 at each step, so the table stays sorted, as lookups need. Names are
    // 1 to 40 random lowercase letters.
    for (std::uint32_t key = 0; entries.size() < 400; key += 1 + rng() % 100000) {
        std::string name(rng() % 40 + 1, 'a');
        for (char& ch : name)
            ch = static_cast<char>('a' + rng() % 26);
        entries.push_back({key, name});
    }
    // A 255-character name near the top of the key range adds the longest name and a high unsigned
    // key.
    entries.push_back({0xFFFFFFF0, std::string(255, 'L')});
    for (const std::int16_t compression : {Pilk::CompressionNone, Pilk::CompressionLzss, Pilk::CompressionHuffman})
        for (const bool scramble : {false, true}) {
            SCOPED_TRACE("compression " + std::to_string(compression) + (scramble ? " scrambled" : ""));
            const Bytes file = Database(entries, compression, scramble);
            Write("db.pilk", file);
            NameTable table;
            ASSERT_TRUE(LoadNameTable(table, Pell::xStr((dir / "db.pilk").c_str())));
            // Records keep their stored order, so they are compared index by index.
            ASSERT_EQ(table.count, static_cast<int>(entries.size()));
            for (int i = 0; i < table.count; ++i) {
                ASSERT_EQ(table[i].Key, entries[i].Key);
                ASSERT_EQ(std::string(table[i].Name.c_str()), entries[i].Name);
            }
            // A database with no records must load under every compression and with or without
            // scrambling.
            Write("empty.pilk", Database({}, compression, scramble));
            NameTable empty;
            EXPECT_TRUE(LoadNameTable(empty, Pell::xStr((dir / "empty.pilk").c_str())));
            EXPECT_EQ(empty.count, 0);
            // Scrambling must hide the names.
            const std::string raw(file.begin(), file.end());
            // The first name shows in the raw bytes only when the file is neither scrambled nor
            // compressed, which takes CompressionNone to be 0.
            EXPECT_EQ(raw.find(entries[0].Name) == std::string::npos, scramble || compression != 0);
        }
}

// Files written once must stay readable: these bytes pin the keys and the layout.
TEST_F(Linker, DatabasesWrittenEarlierStillLoad)
{
    // These bytes are checked both ways: the builder must still produce them, and the loader must
    // still read them.
    const Bytes plain{
        0x50, 0x49, 0x4C, 0x4B, 0x94, 0xA0, 0x83, 0x46, 0x1E, 0x0A, 0x7E, 0x2B,
        0x49, 0xD2, 0x96, 0xA0, 0x84, 0x46, 0x05, 0x0A, 0x75, 0x2B, 0x49, 0xD2,
        0x35, 0x99, 0x19, 0x8E, 0xF9, 0x11, 0xFC, 0x30, 0xC7, 0x59, 0x0B, 0x7D,
        0xC7, 0x7A, 0x97, 0xFE, 0xB6, 0x93, 0x34, 0xF5, 0x8A, 0x47, 0x2C, 0xEE,
        0x18, 0x4E, 0x66};
    const Bytes lzss{
        0x50, 0x49, 0x4C, 0x4B, 0x94, 0xA0, 0x83, 0x46, 0x1B, 0x0A, 0x7E, 0x2B,
        0x49, 0xD2, 0x97, 0xA0, 0x8B, 0x46, 0x05, 0x0A, 0x72, 0x2B, 0x49, 0xD2,
        0xCB, 0x98, 0x19, 0x8E, 0xF1, 0x7E, 0xE9, 0xB5, 0xE3, 0xD6, 0xE2, 0x7D,
        0xA6, 0x3E, 0xF3, 0x73, 0x5D, 0x5E, 0xD9, 0xC5, 0x9B, 0x43, 0x10, 0xE0,
        0x23, 0x4C, 0x67, 0xA2, 0xDD, 0x3F};
    // The second key is above the signed range, so a signed comparison would sort it wrongly.
    const std::vector<NameEntry> entries{{1, "grass_01"}, {0x80000000, "rock_edge"}};
    EXPECT_EQ(Database(entries, Pilk::CompressionNone), plain);
    EXPECT_EQ(Database(entries, Pilk::CompressionLzss), lzss);
    Write("a.pilk", plain);
    Write("b.pilk", lzss);
    for (const char* file : {"a.pilk", "b.pilk"}) {
        NameTable table;
        ASSERT_TRUE(LoadNameTable(table, Pell::xStr((dir / file).c_str()))) << file;
        ASSERT_EQ(table.count, 2);
        EXPECT_EQ(table[1].Key, 0x80000000u);
        EXPECT_STREQ(table[1].Name.c_str(), "rock_edge");
    }
}

// ---- Hostile files ---------------------------------------------------------------------

Bytes Good()
{
    // One uncompressed, unscrambled record, so each header edit below meets a plain data part of
    // known size.
    return Database({{1, "abcdefghij"}}, Pilk::CompressionNone, false);
}

struct HostileCase {
    const char* name;
    std::function<Bytes()> file;
};

// The cases cover sizes past the data, counts larger than the data can hold, and scramble ranges
// outside it. Compression values 3 and 0x7FFF have no reader. The two LZSS streams are damaged or
// end before the claimed records.
const HostileCase HostileCases[] = {
    {"ShortHeader", [] { Bytes f = Good(); f.resize(10); return f; }},
    {"HeaderWithoutData", [] { Bytes f = Good(); f.resize(Pilk::HeaderSize); return f; }},
    {"BadMagic", [] { Bytes f = Good(); f[0] = 'X'; return f; }},
    {"NegativeDataSize", [] { return WithHeader(Good(), [](LinkerFileHeader& h) { h.DataSize = -1; }); }},
    {"DataSizeBeyondTheFile", [] { return WithHeader(Good(), [](LinkerFileHeader& h) { h.DataSize += 1; }); }},
    {"HugeDataSize", [] { return WithHeader(Good(), [](LinkerFileHeader& h) { h.DataSize = INT32_MAX; }); }},
    {"MoreRecordsThanPlainDataHolds", [] { return WithHeader(Good(), [](LinkerFileHeader& h) { h.RecordCount = 4; }); }},
    {"HugeRecordCountCompressed",
     [] { return WithHeader(Database({{1, "a"}}), [](LinkerFileHeader& h) { h.RecordCount = INT32_MAX; }); }},
    {"NegativeRecordCount", [] { return WithHeader(Good(), [](LinkerFileHeader& h) { h.RecordCount = -1; }); }},
    {"RecordStreamEndsEarly", [] { return WithHeader(Good(), [](LinkerFileHeader& h) { h.RecordCount = 3; }); }},
    {"ScrambleRangeBeyondData",
     [] { return WithHeader(Good(), [](LinkerFileHeader& h) { h.ScrambleOffset = 1; h.ScrambleLength = h.DataSize; }); }},
    {"ScrambleOffsetBeyondData",
     [] { return WithHeader(Good(), [](LinkerFileHeader& h) { h.ScrambleOffset = h.DataSize + 1; }); }},
    {"NegativeScrambleLength",
     [] { return WithHeader(Good(), [](LinkerFileHeader& h) { h.ScrambleOffset = 1; h.ScrambleLength = -1; }); }},
    {"CompressionWithoutReader", [] { return WithHeader(Good(), [](LinkerFileHeader& h) { h.Compression = 3; }); }},
    {"LargestCompressionValue", [] { return WithHeader(Good(), [](LinkerFileHeader& h) { h.Compression = 0x7FFF; }); }},
    {"DamagedLzssStream",
     [] { LinkerFileHeader h; h.RecordCount = 1; h.Compression = Pilk::CompressionLzss; return RawFile(h, {0x00, 0x10}); }},
    {"LzssStreamEndsEarly",
     [] { LinkerFileHeader h; h.RecordCount = 2; h.Compression = Pilk::CompressionLzss; return RawFile(h, {0xFF, 1, 0, 0, 0, 0}); }},
    {"DamagedHuffmanCode",
     [] {
         LinkerFileHeader h;
         h.RecordCount = 1;
         h.Compression = Pilk::CompressionHuffman;
         // The data is a Huffman preamble followed by 4 bytes of bits. 0x11 sets both nibbles of
         // each length byte to 1, giving 256 one-bit codes.
         Bytes data(4 + 128 + 4, 0x11); // every value a one-bit code
         return RawFile(h, data);
     }},
};

class LinkerHostile : public Linker, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(LinkerHostile, FileIsRefusedAndTheOthersStillLoad)
{
    Write("a.pilk", GetParam().file());
    NameTable table;
    // A refused file leaves the table empty rather than partly filled.
    EXPECT_FALSE(LoadNameTable(table, Pell::xStr((dir / "a.pilk").c_str())));
    EXPECT_EQ(table.count, 0);

    // The refused a.pilk stays in the folder. The folder still loads from b.pilk, and key 1 from
    // the bad file stays unlinked.
    Write("b.pilk", Database({{2, "two"}}));
    ASSERT_TRUE(LoadFolder());
    EXPECT_EQ(Find(2).text, "two");
    EXPECT_FALSE(Find(1).linked);
}

INSTANTIATE_TEST_SUITE_P(Files, LinkerHostile, ::testing::ValuesIn(HostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Linker, ArbitraryBytesAfterAGoodHeaderNeverCrash)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        LinkerFileHeader h;
        h.RecordCount = static_cast<std::int32_t>(rng() % 64);
        // Compression is 0, 1 or 2, so every run reaches one of the three readers with random
        // data.
        h.Compression = static_cast<std::int16_t>(rng() % 3);
        Bytes data(rng() % 300);
        for (auto& b : data)
            b = static_cast<unsigned char>(rng());
        // Masking with 0x88 leaves each length nibble at 0 or 8, so many code tables attach and
        // the random bits get decoded.
        if (h.Compression == Pilk::CompressionHuffman && data.size() > 132)
            for (std::size_t k = 4; k < 132; ++k)
                data[k] &= 0x88; // mostly valid code lengths, so the bit stream gets decoded
        Write("a.pilk", RawFile(h, data));
        NameTable table;
        LoadNameTable(table, Pell::xStr((dir / "a.pilk").c_str()));
        // The result of the load is not checked. The rule is only that nothing crashes and no more
        // records come back than the header claims.
        ASSERT_LE(table.count, h.RecordCount);
    }
}

// ---- Names become file names -----------------------------------------------------------

TEST_F(Linker, NamesAreMadeSafeAsFileNames)
{
    // Separators, reserved characters and control characters become '_'. Names that are empty, "."
    // or ".." cannot be used. A name that is not valid UTF-8 is read as Windows-1252 as a whole,
    // so in the last case the valid é pair is converted too.
    const struct {
        const char* stored;
        const char* appended; // nullptr: unusable, the key in decimal
    } cases[] = {
        {"a/b", "a_b"},
        {"c:\\d", "c__d"},
        {"w*x?y\"z<>|", "w_x_y_z___"},
        {"tab\there\x7f", "tab_here_"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {".", nullptr},
        {"..", nullptr},
        {"...", "..."},
        {"na\xc3\xafve", "na\xc3\xafve"},
        {"", nullptr},
        {"CON", "CON_"},                  // device names Windows reserves, on every system
        {"nul.txt", "nul_.txt"},
        {"Com1", "Com1_"},
        {"CONSOLE", "CONSOLE"},
        {"caf\xe9", "caf\xc3\xa9"},        // not UTF-8: read as Windows-1252
        {"\x93q\x94 \x80", "\xe2\x80\x9cq\xe2\x80\x9d \xe2\x82\xac"},
        {"caf\xc3\xa9\xe9", "caf\xc3\x83\xc2\xa9\xc3\xa9"}, // as a whole, never byte by byte
    };
    std::vector<NameEntry> entries;
    // Keys start at 100 and follow the case order, so each lookup below meets its own case.
    std::uint32_t key = 100;
    for (const auto& c : cases)
        entries.push_back({key++, c.stored});
    Write("a.pilk", Database(entries));
    ASSERT_TRUE(LoadFolder());
    key = 100;
    for (const auto& c : cases) {
        const Lookup found = Find(key);
        // An unusable name leaves the key in decimal and reports no link.
        EXPECT_EQ(found.text, c.appended ? c.appended : std::to_string(key)) << "stored " << c.stored;
        EXPECT_EQ(found.linked, c.appended != nullptr) << "stored " << c.stored;
        ++key;
    }
}

} // namespace
