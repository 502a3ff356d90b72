/*
 * Calls GetOpenFileNameEx with a handler in the person's place, which logs the request and returns
 * the path preset in answer_, or nothing for a cancel. The owner dialog logs its activation
 * changes to the same list, so one vector shows both what happened and in which order. Tests set
 * answer_ first, make the call, then compare the buffer, the offsets and the list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "vt/dialog_template.h"
#include "vt/person.h"
#include "vt/shell.h"
#include "vt/windows.h"

namespace vt::test {
namespace {

// Global because OwnerProc is a plain callback without access to the fixture.
std::vector<std::string> gEvents;

BOOL CALLBACK OwnerProc(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_ACTIVATE) gEvents.push_back(LOWORD(wParam) == WA_INACTIVE ? "inactive" : "active");
  return FALSE;
}

constexpr VtDialogTemplate kOwner = {WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, u"Owner", u"Tahoma", 8, {}};

class FileBrowserTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    owner_ = CreateDialogIndirectParamW(nullptr, &kOwner, nullptr, OwnerProc, 0);
    ASSERT_TRUE(owner_);
    // Creating the visible owner may already log an activation, which must not count in the tests.
    gEvents.clear();
    SetFileBrowserHandler([this](const FileBrowserRequest& r) {
      gEvents.push_back("browse " + ToUtf8(r.title) + " | " + ToUtf8(r.initialDir));
      requestOwner_ = r.owner;
      return answer_;
    });
  }
  void TearDown() override {
    // The handler holds this, so it is removed before the fixture goes away.
    SetFileBrowserHandler({});
    DestroyWindow(owner_);
    DeviceTest::TearDown();
  }
  // The result points at the caller's buffer, which must outlive it.
  OPENFILENAMEEX Ofn(LPWSTR file, DWORD chars) const {
    OPENFILENAMEEX ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner_;
    ofn.lpstrFile = file;
    ofn.nMaxFile = chars;
    ofn.lpstrInitialDir = u"\\Windows";
    ofn.lpstrTitle = u"Pick";
    ofn.Flags = OFN_SHOW_ALL;
    ofn.ExFlags = OFN_EXFLAG_DETAILSVIEW;
    return ofn;
  }

  HWND owner_ = nullptr;
  HWND requestOwner_ = nullptr;
  std::optional<std::u16string> answer_;
};

TEST_F(FileBrowserTest, APickedPathFillsTheBufferWithItsOffsets) {
  answer_ = u"\\Windows\\Vantalo\\blue.xml";
  WCHAR file[MAX_PATH] = u"start";
  OPENFILENAMEEX ofn = Ofn(file, MAX_PATH);
  EXPECT_TRUE(GetOpenFileNameEx(&ofn));
  EXPECT_EQ(std::u16string(file), u"\\Windows\\Vantalo\\blue.xml");
  // "\Windows\" takes indexes 0 to 8 and "Vantalo\" 9 to 16, so the name starts at 17. The dot is
  // at 21 and the extension at 22.
  EXPECT_EQ(ofn.nFileOffset, 17);
  EXPECT_EQ(ofn.nFileExtension, 22);
  EXPECT_EQ(requestOwner_, owner_);
  // The owner loses activation first, as behind a message box, and gets it back.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"inactive", "browse Pick | \\Windows", "active"}));
}

TEST_F(FileBrowserTest, CancelRefusalAndAPathTooLongLeaveTheBufferAlone) {
  struct Case {
    const char* name;
    std::optional<std::u16string> answer;
    DWORD structSize;
    DWORD chars;
    bool asked;
  };
  // The long path has 16 characters and needs 17 with its terminator. In the last two rows the
  // call is refused before the handler runs.
  const Case cases[] = {
      // name             answer                 struct size  buffer chars  person asked
      {"cancel", std::nullopt, sizeof(OPENFILENAMEEX), 16, true},
      {"just too long", u"\\123456789012345", sizeof(OPENFILENAMEEX), 16, true},
      {"wrong size", u"\\a", 76, 16, false},
      {"no room", u"\\a", sizeof(OPENFILENAMEEX), 0, false},
  };
  for (const Case& c : cases) {
    gEvents.clear();
    answer_ = c.answer;
    WCHAR file[16] = u"\\keep";
    OPENFILENAMEEX ofn = Ofn(file, c.chars);
    ofn.lStructSize = c.structSize;
    EXPECT_FALSE(GetOpenFileNameEx(&ofn)) << c.name;
    EXPECT_EQ(std::u16string(file), u"\\keep") << c.name;
    // Three entries are inactive, browse and active; a refusal up front must not even touch the
    // activation.
    EXPECT_EQ(gEvents.size(), c.asked ? 3u : 0u) << c.name;
  }
  // One character less fits with its terminator.
  answer_ = u"\\12345678901234";
  WCHAR file[16] = {};
  OPENFILENAMEEX ofn = Ofn(file, 16);
  EXPECT_TRUE(GetOpenFileNameEx(&ofn));
  EXPECT_EQ(std::u16string(file), u"\\12345678901234");
}

}  // namespace
}  // namespace vt::test
