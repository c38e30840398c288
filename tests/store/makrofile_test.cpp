/*
 * Tests how a macro table travels to and from its file on disk. SetUp makes a fresh temporary
 * folder and points the table's folder at it, so MakroFilePath gives the path that every test
 * writes and reads. LoadTable reports Loaded, Missing or Damaged in the state it returns, and
 * SaveTable writes the table back, taking that state when a damaged file must be kept first. The
 * tests pin the exact bytes of the worked example and of an empty table. They also check that a
 * damaged file is kept beside the file under kDamagedCopySuffix, and that a save that cannot
 * finish leaves the old file whole. FolderEntries shows that no temporary file is left behind.
 */
#include "store/makrofile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "table_fixture.h"

namespace korvo::store {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

using testing::kSecondRecord;
using testing::kWorkedExample;

class MakroFile : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX of pattern's buffer in place, so afterwards pattern holds the
    // name of the folder it created.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "makrofile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        m_table = std::make_unique<MakroTable>();
        m_table->folder = m_folder;
        m_path = MakroFilePath(*m_table);
    }
    // The mode goes back to 0700 first because a test leaves the folder at 0555, and in that mode
    // remove_all could not delete the file inside it.
    void TearDown() override {
        ::chmod(m_folder.c_str(), 0700);
        fs::remove_all(m_folder);
    }

    // The temporary ofstream is closed at the end of the statement, so the bytes are in the file
    // before the next line reads or loads it.
    void Write(const Bytes& bytes) {
        std::ofstream(m_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Reads the whole file; a missing file gives an empty vector.
    Bytes Read() const {
        std::ifstream in(m_path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Lists bare file names so that a test can require the folder to hold only "Makro.dat", with
    // no temporary file and no copy.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename());
        return names;
    }

    std::string m_folder;
    std::string m_path;
    std::unique_ptr<MakroTable> m_table;
};

TEST_F(MakroFile, WorkedExampleLoadsAndSavesBackByteForByte) {
    Write(kWorkedExample);
    ::chmod(m_path.c_str(), 0640);
    ASSERT_EQ(LoadTable(*m_table, m_path).loaded, LoadResult::Loaded);
    const MakroTable& t = *m_table;
    EXPECT_EQ(t.count, 2);
    // The house code is four bytes, low byte first, at offsets 4 to 7: 12341234 is 0x00BC4FF2, the
    // F2 4F BC 00 of the empty table written below.
    EXPECT_EQ(t.houseCode, 12341234);
    const Makro& licht = t.macros[0];
    EXPECT_EQ(licht.name, "Licht");
    EXPECT_EQ(licht.actionCount, 2);
    EXPECT_EQ(licht.houseCode, 0x1B1B);
    EXPECT_EQ(licht.command, 17);
    EXPECT_EQ(licht.flags, 0);
    EXPECT_EQ(licht.time, 0xFFFF);
    EXPECT_EQ(licht.input, 2);
    EXPECT_EQ(licht.actions[0].comment, "Flur");
    EXPECT_EQ(licht.actions[0].timeByte, 0xFF);
    EXPECT_EQ(licht.actions[1].address, 0x01);
    EXPECT_EQ(licht.actions[1].timeByte, 0x23);
    EXPECT_EQ(licht.actions[1].comment, "");
    const Makro& nacht = t.macros[1];
    EXPECT_EQ(nacht.name, "Nacht");
    EXPECT_EQ(nacht.actionCount, 0);
    EXPECT_EQ(nacht.command, 30);
    EXPECT_EQ(nacht.flags, 0x3E);
    EXPECT_EQ(nacht.time, 0x1600);

    ::unlink(m_path.c_str());
    // The empty table that replaces the file is shorter than the table saved next, so matching
    // kWorkedExample byte for byte shows that SaveTable wrote every byte.
    Write({0x00, 0x00, 0x00, 0x00, 0xF2, 0x4F, 0xBC, 0x00});  // an empty table
    ::chmod(m_path.c_str(), 0640);
    ASSERT_TRUE(SaveTable(t, m_path));
    EXPECT_EQ(Read(), kWorkedExample);
    struct stat st;
    ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the replaced file keeps its permissions
    // The folder still holds only the saved file, so no temporary file is left after the save.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Makro.dat"});
}

// Count 0 and house code 41414141 = 0x0277EDFD, each as four bytes low byte first, make up the
// eight bytes of an empty table.
TEST_F(MakroFile, EmptyTableIsEightBytesAndLoadsBack) {
    m_table->houseCode = 41414141;
    ASSERT_TRUE(SaveTable(*m_table, m_path));
    const Bytes bytes = Read();
    EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0, 0xFD, 0xED, 0x77, 0x02}));
    MakroTable loaded;
    EXPECT_EQ(LoadTable(loaded, m_path).loaded, LoadResult::Loaded);
    EXPECT_EQ(loaded.count, 0);
    EXPECT_EQ(loaded.houseCode, 41414141);
}

// A missing file and an empty file both load as Missing. The table keeps the random house code it
// was built with, and the load does not create the file.
TEST_F(MakroFile, MissingOrEmptyFileKeepsTheConstructedTableAndCreatesNothing) {
    const std::int32_t randomCode = m_table->houseCode;
    EXPECT_EQ(LoadTable(*m_table, m_path).loaded, LoadResult::Missing);
    EXPECT_FALSE(fs::exists(m_path));
    Write({});
    EXPECT_EQ(LoadTable(*m_table, m_path).loaded, LoadResult::Missing);
    EXPECT_EQ(m_table->count, 0);
    EXPECT_EQ(m_table->houseCode, randomCode);
}

// Texts are stored behind a one-byte length, so anything longer than 255 bytes is cut to 255.
// Offset 12 is the name length of the first record.
TEST_F(MakroFile, TextLengthsAreUnsignedAndNeverExceedTheLengthByte) {
    auto t = testing::LetterTable(3, 1);
    // 0xE4 is above 127, and as a signed char the length 200 would read as -56, so this shows that
    // lengths and text bytes are treated as unsigned.
    t->macros[0].name = std::string(200, '\xE4');
    t->macros[1].name = "";
    t->macros[2].name = std::string(300, 'n');
    t->macros[2].actions[0].comment = std::string(256, 'c');
    ASSERT_TRUE(SaveTable(*t, m_path));
    const Bytes bytes = Read();
    EXPECT_EQ(bytes[12], 200);

    MakroTable loaded;
    ASSERT_EQ(LoadTable(loaded, m_path).loaded, LoadResult::Loaded);
    EXPECT_EQ(loaded.macros[0].name, t->macros[0].name);
    EXPECT_EQ(loaded.macros[1].name, "");
    // The 300 bytes came back as 255, the largest length one byte can hold; the 256-byte comment
    // is cut the same way.
    EXPECT_EQ(loaded.macros[2].name, std::string(255, 'n'));
    EXPECT_EQ(loaded.macros[2].actions[0].comment, std::string(255, 'c'));
}

TEST_F(MakroFile, DamagedFileIsKeptBesideBeforeASaveCanOverwriteIt) {
    Bytes damaged = kWorkedExample;
    // kSecondRecord is the offset of the second record, whose action count comes first. 51 is one
    // more than kMaxActions, so only the first macro loads.
    damaged[kSecondRecord] = 51;  // the second macro claims 51 actions
    Write(damaged);
    MakroFileState state = LoadTable(*m_table, m_path);
    ASSERT_EQ(state.loaded, LoadResult::Damaged);
    ASSERT_EQ(m_table->count, 1);
    // The state from the damaged load is passed on, so the save keeps the damaged bytes in a copy
    // beside the file before it overwrites the file.
    ASSERT_TRUE(SaveTable(*m_table, m_path, state));

    std::ifstream in(m_path + kDamagedCopySuffix, std::ios::binary);
    // The copy holds the damaged bytes as they were read, not the table that was saved.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), damaged);

    // A whole file leaves no copy behind.
    fs::remove(m_path + kDamagedCopySuffix);
    MakroTable again;
    // A file that loads whole makes no copy.
    EXPECT_EQ(LoadTable(again, m_path).loaded, LoadResult::Loaded);
    EXPECT_FALSE(fs::exists(m_path + kDamagedCopySuffix));
}

TEST_F(MakroFile, DeletedMacroMakesTheFileShorterByItsRecord) {
    Write(kWorkedExample);
    ASSERT_EQ(LoadTable(*m_table, m_path).loaded, LoadResult::Loaded);
    ASSERT_TRUE(DeleteMacro(*m_table, 0));
    ASSERT_TRUE(SaveTable(*m_table, m_path));
    // Count 1, then the same house code bytes as in the worked example, then the second record
    // unchanged.
    Bytes expected = {0x01, 0x00, 0x00, 0x00, 0xF2, 0x4F, 0xBC, 0x00};
    expected.insert(expected.end(), kWorkedExample.begin() + kSecondRecord, kWorkedExample.end());
    EXPECT_EQ(Read(), expected);
}

// A file of mode 0444 is not replaced: the save fails and the bytes stay. In a folder of mode 0555
// no new file can be made, so the save writes into the existing file instead.
TEST_F(MakroFile, AReadOnlyFileIsNotReplacedButRewrittenInAReadOnlyFolder) {
    Write(kWorkedExample);
    ASSERT_EQ(::chmod(m_path.c_str(), 0444), 0);
    auto t = testing::LetterTable(5, 5);
    EXPECT_FALSE(SaveTable(*t, m_path));
    EXPECT_EQ(Read(), kWorkedExample);

    // A folder that takes no new file from its user: the file itself is written, and stays the
    // same file. Root may make files in any folder, so it replaces the file there.
    if (::geteuid() == 0) GTEST_SKIP() << "root makes new files in a folder of mode 0555";
    ASSERT_EQ(::chmod(m_path.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(m_folder.c_str(), 0555), 0);
    // Despite its name, this holds the file's permission bits, which are compared after the saves.
    const auto inode = fs::status(m_path).permissions();
    struct stat before {};
    ASSERT_EQ(::stat(m_path.c_str(), &before), 0);
    EXPECT_TRUE(SaveTable(*t, m_path));
    const std::string expected = SerializeTable(*t);
    EXPECT_EQ(Read(), Bytes(expected.begin(), expected.end()));
    // Shorter again: the file is cut to the table.
    EXPECT_TRUE(SaveTable(*testing::LetterTable(1, 0), m_path));
    EXPECT_EQ(fs::file_size(m_path), SerializeTable(*testing::LetterTable(1, 0)).size());
    struct stat after {};
    ASSERT_EQ(::stat(m_path.c_str(), &after), 0);
    // The same inode shows that the file was written in place and not replaced by a new file.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(fs::status(m_path).permissions(), inode);
    ASSERT_EQ(::chmod(m_folder.c_str(), 0700), 0);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Makro.dat"});
}

// A full disk: the kernel refuses to let the file grow past the limit, with a short write
// first and an error after.
TEST_F(MakroFile, SaveThatFailsHalfWayLeavesTheOldFileWhole) {
    Write(kWorkedExample);
    auto big = testing::LetterTable(50, 50);
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 50; ++j) big->macros[i].actions[j].comment.assign(255, 'x');

    // With RLIMIT_FSIZE at 4096 bytes, writes past that size fail. SIGXFSZ is ignored so that the
    // process gets the write error instead of being killed by the signal.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 50 macros of 50 actions with 255-byte comments are far above 4096 bytes, so this save fails
    // part way through.
    const bool saved = SaveTable(*big, m_path);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(Read(), kWorkedExample);
    // The folder holds only the old file, so no partly written temporary file is left behind.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Makro.dat"});
    EXPECT_TRUE(SaveTable(*big, m_path));  // with room again the same table is written
    MakroTable loaded;
    EXPECT_EQ(LoadTable(loaded, m_path).loaded, LoadResult::Loaded);
    EXPECT_EQ(loaded.count, 50);
}

}  // namespace
}  // namespace korvo::store
