/*
 * Reads the running executable's version resource and checks its fixed numeric versions, its one
 * translation entry and four of its string values. SetUp finds the module's own path, sizes block_
 * with GetFileVersionInfoSizeW and fills it with GetFileVersionInfoW. Each test then queries that
 * block through value(), which wraps VerQueryValueW and gives null on failure. The pointers it
 * returns point into block_, so they are valid only while the fixture lives.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// The version block of this very executable, which links the program's version resource.
class VersionResourceTest : public testing::Test {
protected:
    void SetUp() override {
        std::wstring path(MAX_PATH, L'\0');
        // GetModuleFileNameW returns the count of characters written without the terminator, so
        // the resize drops the unused nulls; a result of zero leaves the path empty and fails the
        // next assert.
        path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
        ASSERT_FALSE(path.empty());
        DWORD ignored = 0;
        // The size is zero when the file carries no version resource, which leaves block_ empty
        // for the assert below.
        block_.resize(GetFileVersionInfoSizeW(path.c_str(), &ignored));
        ASSERT_FALSE(block_.empty()) << "no version block, error " << GetLastError();
        ASSERT_TRUE(
            GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(block_.size()), block_.data()));
    }

    // The value at `key`, or null when the block has none.
    const void* value(const wchar_t* key, UINT* length) {
        void* found = nullptr;
        if (!VerQueryValueW(block_.data(), key, &found, length)) {
            return nullptr;
        }
        return found;
    }

    std::vector<char> block_;
};

TEST_F(VersionResourceTest, NumericVersionIs2_2_0_9ForFileAndProduct) {
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value(L"\\", &length));
    ASSERT_NE(fixed, nullptr);
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // The MS word holds the first two parts (high, low) and the LS word the last two, so
    // MAKELONG(2, 2) and MAKELONG(9, 0) together read 2.2.0.9.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(2, 2));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(9, 0));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(2, 2));
    EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(9, 0));
}

TEST_F(VersionResourceTest, LanguageIsUsEnglishInUnicode) {
    UINT length = 0;
    const auto* translation =
        static_cast<const WORD*>(value(L"\\VarFileInfo\\Translation", &length));
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(length, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1200);
}

TEST_F(VersionResourceTest, NamesAndVersionTexts) {
    const struct {
        const wchar_t* key;
        const wchar_t* text;
    } cases[] = {
        {L"ProductName", L"lineWarden"},
        {L"InternalName", L"lineWarden"},
        {L"FileVersion", L"2.02.0009"},
        {L"ProductVersion", L"2.02.0009"},
    };
    for (const auto& c : cases) {
        // The sub-block name is the translation checked above in hex: language 0409 followed by
        // code page 04B0, which is 1200.
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + c.key;
        UINT length = 0;
        const auto* text = static_cast<const wchar_t*>(value(key.c_str(), &length));
        ASSERT_NE(text, nullptr) << "no " << testing::PrintToString(std::wstring(c.key));
        EXPECT_EQ(std::wstring(text), c.text);
    }
}

} // namespace
