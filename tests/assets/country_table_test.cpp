/*
 * Checks the country table from two sides. The first group of tests loads the generated table
 * once, through generated(), and checks its codes, names and flag pictures. The second group
 * writes small tables into a folder of the running test and checks how CountryTable::load() reads
 * rows, resolves flag paths and reports bad input. The first group needs the build's generated
 * files on disk, while the second makes what it reads.
 */
#include "engine/country_table.h"
#include "tests/common/content.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using engine::Country;
using engine::CountryTable;

// The table is loaded on the first call and then shared by the tests of this group. If load()
// throws, the static stays unset and the next caller tries again, so a broken table fails inside
// the tests and not before main.
const CountryTable& generated() {
    static const CountryTable table = CountryTable::load(testsupport::kCountryTablePath);
    return table;
}

// The name includes its leading space, since it is compared whole with the table's name.
struct Listed {
    const char* code;
    const char* name;
};

// The consent check matches these names letter for letter.
constexpr std::array<Listed, 31> kListed = {{
    {"IS", " Iceland"},     {"IE", " Ireland"},       {"GB", " United Kingdom of Great Britain"},
    {"IT", " Italy"},       {"EE", " Estonia"},       {"AT", " Austria"},
    {"NL", " Netherlands"}, {"CY", " Cyprus"},        {"GR", " Greece"},
    {"HR", " Croatia"},     {"SE", " Sweden"},        {"ES", " Spain"},
    {"SK", " Slovakia"},    {"SI", " Slovenia"},      {"DO", " Dominican Republic"},
    {"DK", " Denmark"},     {"DE", " Germany"},       {"NO", " Norway"},
    {"HU", " Hungary"},     {"FI", " Finland"},       {"FR", " France"},
    {"BG", " Bulgaria"},    {"BE", " Belgium"},       {"PL", " Poland"},
    {"PT", " Portugal"},    {"MT", " Malta"},         {"LV", " Latvia"},
    {"LT", " Lithuania"},   {"LI", " Liechtenstein"}, {"RO", " Romania"},
    {"LU", " Luxembourg"},
}};

TEST(GeneratedCountryTable, HoldsTheIsoCodesInAlphabeticalOrder) {
    const auto& rows = generated().entries();
    // An assertion that ends the test, because front() and back() below have no meaning on an
    // empty table.
    ASSERT_EQ(rows.size(), 249u);
    EXPECT_EQ(rows.front().code, "AD");
    EXPECT_EQ(rows.front().name, " Andorra");
    EXPECT_EQ(rows.back().code, "ZW");
    // Strictly less than the row before, so this rules out duplicate codes as well as a wrong
    // order.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1].code, rows[i].code) << "at position " << i;
}

TEST(GeneratedCountryTable, EveryNameStartsWithExactlyOneSpace) {
    for (const Country& c : generated().entries()) {
        // Two characters are the least that a space and a letter need. The test has to stop here
        // on a shorter name, because name[1] and back() are read next.
        ASSERT_GE(c.name.size(), 2u) << c.code;
        EXPECT_EQ(c.name[0], ' ') << c.code;
        EXPECT_NE(c.name[1], ' ') << c.code;
        EXPECT_NE(c.name.back(), ' ') << c.code;
    }
}

TEST(GeneratedCountryTable, ListedCountriesCarryTheirExactNamesOnce) {
    for (const Listed& l : kListed) {
        const Country* c = generated().find(l.code);
        ASSERT_NE(c, nullptr) << l.code;
        EXPECT_EQ(c->name, l.name) << l.code;
        // Counts rows by name over the whole table. find() sees one code only, so the same name
        // under a second code would go unnoticed there but gives 2 here.
        int uses = 0;
        for (const Country& other : generated().entries())
            uses += other.name == l.name;
        EXPECT_EQ(uses, 1) << l.name;
    }
}

// The name must stay out of kListed as well as in the table: the loop fails if an entry with this
// exact text is ever added to the list.
TEST(GeneratedCountryTable, CzechRepublicKeepsItsUnlistedName) {
    const Country* cz = generated().find("CZ");
    ASSERT_NE(cz, nullptr);
    EXPECT_EQ(cz->name, " Czech Republic");
    for (const Listed& l : kListed)
        EXPECT_NE(cz->name, l.name);
}

// Reads four bytes, most significant first, as PNG stores its numbers: 00 00 00 78 gives 7 * 16 +
// 8 = 120. The bytes are widened to unsigned before the shift, since a first byte of 0x80 or more
// shifted by 24 would not fit a signed int. The caller provides four readable bytes.
std::uint32_t bigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

TEST(GeneratedCountryTable, EveryFlagIsAPngOfTheSameSize) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Country& c : generated().entries()) {
        SCOPED_TRACE(c.code + " " + c.flagPicture);
        // Ties the picture to its row: the row AD must name a file AD.png, in whatever folder.
        EXPECT_EQ(std::filesystem::path(c.flagPicture).filename(), c.code + ".png");
        std::ifstream in(c.flagPicture, std::ios::binary);
        ASSERT_TRUE(in) << "missing";
        // Holds the 8-byte signature, then the first chunk's length at 8, its type at 12, the
        // width at 16 and the height at 20.
        unsigned char head[24] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        // A shorter file would leave zeros at the end of head, and the checks below would then
        // report misleading sizes.
        ASSERT_EQ(in.gcount(), 24);
        EXPECT_TRUE(std::equal(std::begin(kSignature), std::end(kSignature), head));
        EXPECT_EQ(bigEndian32(head + 8), 13u) << "IHDR length";
        EXPECT_EQ(std::string(reinterpret_cast<char*>(head + 12), 4), "IHDR");
        EXPECT_EQ(bigEndian32(head + 16), 120u) << "width";
        EXPECT_EQ(bigEndian32(head + 20), 90u) << "height";
        EXPECT_GT(std::filesystem::file_size(c.flagPicture), 24u + 12u) << "no image data";
    }
}

// Gives each test a folder of its own, made before the test body and removed with its contents
// afterwards.
class CountryTableFile : public ::testing::Test {
  protected:
    // The folder carries the running test's name, so two tests of this fixture don't share files.
    // GoogleTest builds the fixture while that test is current, which is why the name can be read
    // in a member initializer.
    std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) /
        ("country_table_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Each call replaces the same countries.tsv. The temporary stream is closed at the end of its
    // statement, so the text is on disk before the path is returned. Binary mode keeps line ends
    // as the test wrote them.
    std::string write(const std::string& text) {
        const std::filesystem::path path = dir / "countries.tsv";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

TEST_F(CountryTableFile, ReadsRowsInOrderAndResolvesFlagsBesideTheFile) {
    // The first row ends in CR LF and the second in LF alone; the exact flag path expected below
    // shows that the CR is not kept. JP stands before AD to show that rows stay in file order and
    // are not sorted.
    const std::string path = write("JP\t Japan\tflags/JP.png\r\nAD\t Andorra\tflags/AD.png\n");
    const CountryTable table = CountryTable::load(path);
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.entries()[0].code, "JP");
    EXPECT_EQ(table.entries()[0].name, " Japan");
    EXPECT_EQ(table.entries()[0].flagPicture, (dir / "flags/JP.png").string());
    EXPECT_EQ(table.entries()[1].flagPicture, (dir / "flags/AD.png").string());
    ASSERT_NE(table.find("AD"), nullptr);
    EXPECT_EQ(table.find("AD")->name, " Andorra");
    EXPECT_EQ(table.find("ZZ"), nullptr);
}

TEST_F(CountryTableFile, BadLineIsReportedWithFileAndLine) {
    const std::string good = "AD\t Andorra\tflags/AD.png\n";
    const struct {
        const char* badLine;
        const char* why;
    } cases[] = {
        {"JP\t Japan", "tabs"},
        {"JP\t Japan\tflags/JP.png\textra", "tabs"},
        {"", "tabs"},
        {"jp\t Japan\tflags/JP.png", "two-letter"},
        {"JPN\t Japan\tflags/JP.png", "two-letter"},
        {"JP\t\tflags/JP.png", "empty name"},
        {"JP\t Japan\t", "empty flag"},
        {"AD\t Andorra again\tflags/AD.png", "twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.badLine);
        const std::string path = write(good + c.badLine + "\n" + good);
        try {
            CountryTable::load(path);
            // Reached only when load() returned without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path + ":2:"), std::string::npos) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
    }
}

TEST_F(CountryTableFile, MissingFileNamesTheFile) {
    // SetUp made the folder but nothing writes this file, so only the file itself is absent.
    const std::string path = (dir / "absent.tsv").string();
    try {
        CountryTable::load(path);
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

} // namespace
