// The content of a table over its file on the disk: every change made on a model string too,
// read back whole and in pieces; the changes of a unit undone; and what a checkpoint writes in
// place.
#include "storage/virtual_file.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/temp_dir.h"

namespace {

class VirtualFileTest : public testing_support::TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        WriteAll(Dir() / "base", kBase);
        ASSERT_EQ(m_base.Open(TString((Dir() / "base").c_str()), platform::kAccessRead,
                              platform::kOpenExisting, platform::kShareReadWrite),
                  1);
    }
    std::string All(const TVirtualFile& file) {
        std::string bytes(file.Length(), '?');
        if (!bytes.empty()) {
            EXPECT_EQ(file.Read(m_base, 0, bytes.data(), file.Length()), file.Length());
        }
        return bytes;
    }
    const std::string kBase = "0123456789abcdefghij";
    TFile m_base;
};

// A few thousand random writes, inserts, removals and new lengths: the content reads as the
// model string does after each, whole and from any offset.
TEST_F(VirtualFileTest, EveryChangeReadsAsOnAString) {
    TVirtualFile file(static_cast<uint32_t>(kBase.size()));
    std::string model = kBase;
    std::mt19937 random(7);
    for (int step = 0; step < 3000; ++step) {
        const uint32_t length = static_cast<uint32_t>(model.size());
        const uint32_t at = length ? random() % (length + 1) : 0;
        std::string bytes(1 + random() % 5, static_cast<char>('A' + step % 26));
        switch (random() % 4) {
            case 0:
                ASSERT_TRUE(file.Write(at, bytes.data(), static_cast<uint32_t>(bytes.size())));
                model.resize(std::max<std::size_t>(model.size(), at + bytes.size()));
                model.replace(at, bytes.size(), bytes);
                break;
            case 1:
                ASSERT_TRUE(file.Insert(at, bytes.data(), static_cast<uint32_t>(bytes.size())));
                model.insert(at, bytes);
                break;
            case 2: {
                const uint32_t n = std::min<uint32_t>(length - at, random() % 4);
                ASSERT_TRUE(file.Remove(at, n));
                model.erase(at, n);
                break;
            }
            default: {
                const uint32_t n = random() % (length + 4);
                ASSERT_TRUE(file.SetLength(n));
                model.resize(n, '\0');
                break;
            }
        }
        ASSERT_EQ(file.Length(), model.size()) << step;
        if (step % 97 == 0) {
            ASSERT_EQ(All(file), model) << step;
            const uint32_t from = model.empty() ? 0 : random() % model.size();
            std::string part(model.size() - from, '?');
            if (!part.empty())
                file.Read(m_base, from, part.data(), static_cast<uint32_t>(part.size()));
            EXPECT_EQ(part, model.substr(from)) << step;
        }
    }
    EXPECT_EQ(All(file), model);
    EXPECT_TRUE(file.Moved());
}

// What a unit's rollback relies on: after BeginUndo, any run of changes -- writes inside pieces
// of their own and after them, inserts, removals, new lengths -- is undone to the very content,
// length and flags it started from; EndUndo lets the changes stand.
TEST_F(VirtualFileTest, UndoPutsBackTheContentAsItWas) {
    std::mt19937 random(11);
    TVirtualFile file(static_cast<uint32_t>(kBase.size()));
    std::string model = kBase;
    auto change = [&](int step, bool moving) {
        const uint32_t length = static_cast<uint32_t>(model.size());
        const uint32_t at = length ? random() % (length + 1) : 0;
        std::string bytes(1 + random() % 5, static_cast<char>('a' + step % 26));
        switch (random() % (moving ? 4 : 2)) {
            case 0:
                ASSERT_TRUE(file.Write(at, bytes.data(), static_cast<uint32_t>(bytes.size())));
                model.resize(std::max<std::size_t>(model.size(), at + bytes.size()));
                model.replace(at, bytes.size(), bytes);
                break;
            case 1: {
                const uint32_t n = random() % (length + 4);
                ASSERT_TRUE(file.SetLength(n));
                model.resize(n, '\0');
                break;
            }
            case 2:
                ASSERT_TRUE(file.Insert(at, bytes.data(), static_cast<uint32_t>(bytes.size())));
                model.insert(at, bytes);
                break;
            default: {
                const uint32_t n = std::min<uint32_t>(length - at, random() % 4);
                ASSERT_TRUE(file.Remove(at, n));
                model.erase(at, n);
                break;
            }
        }
    };
    for (int round = 0; round < 200; ++round) {
        // Rounds without a move first: the pieces then stay where they are.
        const bool moving = round >= 100;
        const std::string before = model;
        const bool moved = file.Moved(), changed = file.Changed();
        file.BeginUndo();
        const int steps = 1 + static_cast<int>(random() % 12);
        for (int step = 0; step < steps; ++step) change(step, moving);
        ASSERT_EQ(All(file), model) << round;
        if (round % 3 == 0) {
            file.EndUndo();  // they stand
            continue;
        }
        file.Undo();
        model = before;
        ASSERT_EQ(All(file), before) << round;
        EXPECT_EQ(file.Moved(), moved) << round;
        EXPECT_EQ(file.Changed(), changed) << round;
    }
}

// Without a move, what a checkpoint writes in place is exactly the ranges that differ from the
// base at the same offset.
TEST_F(VirtualFileTest, TheChangedRangesOfAFileWhoseBytesStayed) {
    TVirtualFile file(static_cast<uint32_t>(kBase.size()));
    file.Write(2, "xy", 2);
    file.Write(4, "z", 1);
    file.SetLength(15);
    file.Write(15, "++", 2);
    EXPECT_FALSE(file.Moved());
    bool readable = false;
    std::vector<TVirtualFile::Changes> ranges = file.ChangedRanges(m_base, readable);
    ASSERT_TRUE(readable);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].offset, 2u);
    EXPECT_EQ(ranges[0].bytes, "xyz");
    EXPECT_EQ(ranges[1].offset, 15u);
    EXPECT_EQ(ranges[1].bytes, "++");
    file.Insert(1, "!", 1);
    EXPECT_TRUE(file.Moved());
}

}  // namespace
