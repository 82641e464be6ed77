// Skins on disk: the skin list, LoadImages with the Default-skin fallback
// image by image, broken configuration files, and the sizes of the sheets
// shipped in data/Skins/Default.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"
#include "render/arrow_set.h"
#include "render/contact_sheet.h"
#include "render/image_loading.h"
#include "render/sheet_prefetch.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "tests/render/render_test_support.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;
using test::VideoTest;

// Writes small skins into a scratch folder, selects one by name and checks the images and log
// lines that loading it produces. The usual path is SetSkin, then LoadImages, which reads the
// configuration but leaves the common sheets undecoded, then an ensure call that decodes the
// sheets it names from the chosen skin or from Default. Sheets are painted in one colour per skin,
// so a single pixel read back tells which folder a sprite came from. Skin name, images, log and
// the list of late loads outlive a single test, so they are reset between uses.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every sheet LoadImages reads, with the size its cuts need.
std::vector<std::pair<std::string, SheetSize>> AllSheets() {
  std::vector<std::pair<std::string, SheetSize>> sheets;
  const auto skin = std::make_unique<Skin>();
  for (const SheetSpec& spec : CommonSheetSpecs(skin->images)) sheets.emplace_back(spec.file, RequiredSheetSize(spec));
  for (int type : {kArrowSetNote, kArrowSetSolo, kArrowSetClassic}) {
    const SheetSpec spec = ArrowSheetSpec(skin->arrows, type);
    sheets.emplace_back(spec.file, RequiredSheetSize(spec));
  }
  for (const char* single : {"kvr2-stages.png", "def-banner.png", "kvr2-profile-default.png", "def-background.png"}) {
    sheets.emplace_back(single, SheetSize{1, 1});
  }
  return sheets;
}

// Copies just the bytes of one pixel, as a 24-bit surface has three; the rest of raw stays zero.
// Callers check that the sprite is loaded first.
std::uint32_t FirstPixel(const Sprite& sprite) {
  SDL_Surface* s = sprite.Surface();
  SDL_LockSurface(s);
  std::uint32_t raw = 0;
  std::memcpy(&raw, s->pixels, s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Uint8 r, g, b;
  SDL_GetRGB(raw, s->format, &r, &g, &b);
  return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

class SkinFiles : public VideoTest {
 protected:
  void TearDown() override {
    FreeSkinImages(skin_);
    UseSkin(skin_, "Default");
    LogDisable();
    VideoTest::TearDown();
  }
};

TEST_F(SkinFiles, SkinListTakesFoldersWithAConfigurationSortedIgnoringCase) {
  ScratchFolder folder("skinlist");
  for (const char* name : {"Default", "Mine", "alpha", "Beta", "DEFAULT", ".hidden"}) {
    WriteText(fs::path("Skins") / name / "kvr2-skin.cfg", "[CREDITS]\n");
  }
  fs::create_directories("Skins/NoConfig");
  WriteText("Skins/file.txt", "");
  std::string current = "Beta";
  EXPECT_EQ(ListSkins("Skins", current), (std::vector<std::string>{"Default", "alpha", "Beta", "Mine"}));
  EXPECT_EQ(current, "Beta");
  current = "beta";  // names match exactly
  ListSkins("Skins", current);
  EXPECT_EQ(current, "Default");
  current = "Gone";
  ListSkins("Skins", current);
  EXPECT_EQ(current, "Default");
  Settings settings;
  CopyToField(settings.skinName, kSettingsNameWidth, "NoConfig");
  EXPECT_EQ(BuildSkinList(settings).size(), 4u);
  EXPECT_EQ(FieldText(settings.skinName, kSettingsNameWidth), "Default");
  // Without a Skins folder only Default is listed.
  fs::remove_all("Skins");
  EXPECT_EQ(BuildSkinList(settings), std::vector<std::string>{"Default"});
}

TEST_F(SkinFiles, MissingImagesComeFromTheDefaultSkinOneByOne) {
  ScratchFolder folder("fallback");
  const auto sheets = AllSheets();
  int index = 0;
  for (const auto& [file, size] : sheets) {
    test::WriteSolidImage("Skins/Default/" + file, size.width, size.height, 32, 0xFF0000A0);
    if (index++ % 2 == 0) test::WriteSolidImage("Skins/Mine/" + file, size.width, size.height, 32, 0xFF00B000);
  }
  WriteText("Skins/Mine/kvr2-skin.cfg", "[CREDITS]\nAuthor=Me\n[COLOURS]\nFreezeMax=0xFF0000\n");
  UseSkin(skin_, "Mine");
  LogSetFolder(folder.Path().string());
  LogStart(0);
  EXPECT_EQ(LoadImages(skin_, 0), 1);
  EXPECT_EQ(skin_.record.author, "Me");
  EXPECT_EQ(skin_.holdColours.colours[7], 0xFF0000u);
  EnsureAllSkinSheets(skin_);
  // Each sheet's sprites come from the skin when it has the file, else from Default.
  index = 0;
  SkinImages& images = skin_.images;
  for (const auto& [file, size] : sheets) {
    const bool own = index++ % 2 == 0;
    (void)size;
    if (file.find("arrows") != std::string::npos || file.rfind("def-", 0) == 0 || file == "kvr2-stages.png" ||
        file == "kvr2-profile-default.png") {
      continue;
    }
    for (const SheetSpec& spec : CommonSheetSpecs(images)) {
      if (spec.file != file) continue;
      for (const SheetCut& cut : spec.cuts) {
        ASSERT_TRUE(cut.sprite->Loaded()) << file;
        EXPECT_EQ(FirstPixel(*cut.sprite), own ? 0x00B000u : 0x0000A0u) << file;
      }
    }
  }
  EXPECT_EQ(skin_.arrows.type, kArrowSetNote);
  EXPECT_EQ(skin_.arrows.framesPerColumn, 16);
  EXPECT_TRUE(skin_.arrows.images[0].Loaded());
  EXPECT_TRUE(skin_.arrows.images[96 + 16 * 5 + 3].Loaded());
  EXPECT_FALSE(skin_.arrows.images[96 + 4].Loaded());  // no cell there in the note set
  EXPECT_TRUE(images.defaultBanner.Loaded());
  EXPECT_EQ(images.defaultBanner.Width(), 254);
  EXPECT_EQ(images.defaultBanner.X(), 30);
  EXPECT_EQ(images.defaultBackground.ImageWidth(), 320);
  EXPECT_EQ(images.defaultBackground.ImageHeight(), 240);
  EXPECT_EQ(images.feet[1].Width(), 12);
  EXPECT_EQ(images.feet[1].Height(), 18);
  EXPECT_EQ(images.radar[1].Width(), kRadarSize);
  EXPECT_EQ(images.overlay.Width(), kScreenWidth);
  const std::string log = ReadText(folder.Path() / kLogFileName);
  EXPECT_NE(log.find("Loading 'kvr2-stages.png' (LoadPNG)...\n"), std::string::npos);
  EXPECT_NE(log.find("Loading 'kvr2-farrows.png'... (LoadPNGtoFI)\n"), std::string::npos);
  EXPECT_NE(log.find("Creating radars...\nCreating overlay...\n"), std::string::npos);
  EXPECT_NE(log.find("Creating hold arrows...\n"), std::string::npos);
  EXPECT_NE(log.find("Author=Me\n"), std::string::npos);
  // Free and reload in place, this time in test mode (classic arrows).
  FreeSkinImages(skin_);
  EXPECT_FALSE(images.judge[0].Loaded());
  EXPECT_EQ(skin_.arrows.type, kArrowSetNone);
  LoadImages(skin_, 1);
  EnsureAllSkinSheets(skin_);
  EXPECT_TRUE(images.judge[0].Loaded());
  EXPECT_EQ(skin_.arrows.type, kArrowSetClassic);
  EXPECT_EQ(skin_.arrows.framesPerColumn, 12);
  EXPECT_TRUE(skin_.arrows.images[215].Loaded());
}

// Sheets decoded ahead on worker threads: each taken in any order is the
// skin's own file, else Default's, else nothing; sheets never taken do not
// keep the loader from ending.
TEST_F(SkinFiles, PrefetchedSheetsFollowTheFallbackInAnyOrder) {
  ScratchFolder folder("prefetch");
  test::WriteSolidImage("Skins/Mine/own.png", 3, 2, 32, 0xFF00B000);
  test::WriteSolidImage("Skins/Default/own.png", 5, 5, 32, 0xFF0000A0);
  test::WriteSolidImage("Skins/Default/shared.png", 7, 4, 32, 0xFF0000A0);
  UseSkin(skin_, "Mine");
  {
    SheetPrefetch prefetch(skin_.Name(), {"own.png", "shared.png", "missing.png"});
    EXPECT_EQ(prefetch.Take(2), nullptr);
    BitmapPtr shared = prefetch.Take(1);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(shared.get()), 7u);
    BitmapPtr own = prefetch.Take(0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(own.get()), 3u);
    EXPECT_EQ(prefetch.Take(3), nullptr);
  }
  std::vector<std::string> many(40, "shared.png");
  SheetPrefetch untaken(skin_.Name(), many);
  EXPECT_NE(untaken.Take(0), nullptr);
}

TEST_F(SkinFiles, ABrokenOrMissingConfigurationKeepsDefaultsAndImagesStillLoad) {
  ScratchFolder folder("broken");
  test::WriteSolidImage("Skins/Default/kvr2-judge.png", 175, 175, 24, 0xFF808080);
  std::string garbage = "[COLOURS]\nRegPerfect=\n\x01\x02\xff[POSITIONS\nGamePlay_ModLeft=zz,,\n";
  for (int i = 0; i < 1000; ++i) garbage += static_cast<char>(i % 251);
  WriteText("Skins/Broken/kvr2-skin.cfg", garbage);
  for (const char* skin : {"Broken", "NoSuchSkin"}) {
    UseSkin(skin_, skin);
    EXPECT_EQ(ReadSkinConfig(skin_.record), std::string(skin) == "Broken" ? 1 : 0);
    EXPECT_EQ(LoadImages(skin_, 0), 1);
    EXPECT_EQ(skin_.record.regPerfect, 0xFEFE56u) << skin;
    EXPECT_EQ(skin_.record.author, "(Unknown)") << skin;
    EnsureSkinSheets(skin_, {SkinSheet::kJudge, SkinSheet::kGrades});
    EXPECT_TRUE(skin_.images.judge[4].Loaded()) << skin;
    // Images that neither skin has stay unloaded and draw nothing.
    EXPECT_FALSE(skin_.images.grades[0].Loaded());
    EXPECT_EQ(skin_.images.grades[0].Draw(), 0);
    FreeSkinImages(skin_);
  }
}

TEST_F(SkinFiles, SheetsTooSmallForTheirCutsLeaveThoseSpritesEmpty) {
  ScratchFolder folder("small");
  test::WriteSolidImage("Skins/Default/kvr2-timer.png", 32 * 5, 42, 32, 0xFFFFFFFF);
  LoadImages(skin_, 0);
  EnsureSkinSheets(skin_, {SkinSheet::kTimer});
  EXPECT_TRUE(skin_.images.timerDigits[4].Loaded());
  EXPECT_FALSE(skin_.images.timerDigits[5].Loaded());
}

TEST_F(SkinFiles, SkinFilesAreFoundWhateverTheCaseOfTheirNames) {
  ScratchFolder folder("case");
  test::WriteSolidImage("skins/default/KVR2-JUDGE.PNG", 175, 175, 24, 0xFF808080);
  test::WriteSolidImage("skins/default/kvr2-stages.PNG", 270, 40, 24, 0xFF808080);
  LoadImages(skin_, 0);
  EnsureSkinSheets(skin_, {SkinSheet::kJudge, SkinSheet::kStages});
  EXPECT_TRUE(skin_.images.judge[0].Loaded());
  EXPECT_TRUE(skin_.images.stages.Loaded());
}

// Start-up decodes none of the common images (the title shows none); each
// comes at the first ensure that names it, with its log line then, and stays.
TEST_F(SkinFiles, ImagesAreDecodedWhenFirstEnsuredAndKept) {
  ScratchFolder folder("demand");
  for (const auto& [file, size] : AllSheets()) {
    test::WriteSolidImage("Skins/Default/" + file, size.width, size.height, 32, 0xFF0000A0);
  }
  LogSetFolder(folder.Path().string());
  LogStart(0);
  ASSERT_EQ(LoadImages(skin_, 0), 1);
  int loaded = 0;
  ForEachSkinSprite(skin_, [&loaded](const std::string&, Sprite& sprite) { loaded += sprite.Loaded() ? 1 : 0; });
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(skin_.arrows.type, kArrowSetNone);
  for (int i = 0; i < static_cast<int>(SkinSheet::kCount); ++i) {
    EXPECT_FALSE(SkinSheetReady(skin_, static_cast<SkinSheet>(i)));
  }
  EXPECT_EQ(ReadText(folder.Path() / kLogFileName).find("Loading '"), std::string::npos);

  EnsureSkinSheets(skin_, {SkinSheet::kGrades, SkinSheet::kFeet, SkinSheet::kDefaultBanner, SkinSheet::kArrows});
  SkinImages& images = skin_.images;
  EXPECT_TRUE(images.grades[7].Loaded());
  EXPECT_EQ(images.feet[0].Width(), 12) << "the steps after a cut run too";
  EXPECT_EQ(images.defaultBanner.X(), 30);
  EXPECT_EQ(skin_.arrows.type, kArrowSetNote);
  EXPECT_FALSE(images.judge[0].Loaded());
  EXPECT_FALSE(images.stages.Loaded());
  const std::string log = ReadText(folder.Path() / kLogFileName);
  EXPECT_NE(log.find("Loading 'kvr2-grades.png'... (LoadPNGtoFI)\n"), std::string::npos);
  EXPECT_NE(log.find("Loading 'def-banner.png' (LoadPNG)...\n"), std::string::npos);
  EXPECT_EQ(log.find("kvr2-judge.png"), std::string::npos);
  // Kept: a second ensure decodes nothing again.
  EnsureSkinSheets(skin_, {SkinSheet::kGrades});
  const std::string again = ReadText(folder.Path() / kLogFileName);
  EXPECT_EQ(again.find("kvr2-grades.png"), again.rfind("kvr2-grades.png"));
  EXPECT_TRUE(LateSkinSheetLoads(skin_).empty());
}

// The safety net: a sprite of an image nobody ensured is decoded at its
// first use, keeping what that use set, and the late load is told; a file
// neither skin has is tried once.
TEST_F(SkinFiles, AnImageUsedBeforeItsEnsureIsDecodedOnTheSpotAndTold) {
  ScratchFolder folder("late");
  test::WriteSolidImage("Skins/Default/kvr2-judge.png", 175, 175, 32, 0xFF0000A0);
  LogSetFolder(folder.Path().string());
  LogStart(0);
  ASSERT_EQ(LoadImages(skin_, 0), 1);
  ClearLateSkinSheetLoads(skin_);
  Sprite& great = skin_.images.judge[1];
  ASSERT_FALSE(great.Loaded());
  EXPECT_EQ(great.SetPosition(100, 50), 1);
  EXPECT_TRUE(great.Loaded());
  EXPECT_EQ(great.X(), 100);
  EXPECT_EQ(great.Draw(), 1);
  EXPECT_TRUE(skin_.images.judge[4].Loaded()) << "the whole sheet";
  EXPECT_EQ(LateSkinSheetLoads(skin_), std::vector<std::string>{"kvr2-judge.png"});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(skin_.images.grades[0].Draw(), 0);
  EXPECT_EQ(LateSkinSheetLoads(skin_), (std::vector<std::string>{"kvr2-judge.png", "kvr2-grades.png"}));
  const std::string log = ReadText(folder.Path() / kLogFileName);
  EXPECT_NE(log.find("Skin image 'kvr2-judge.png' was not loaded ahead of its first use: loading it now\n"),
            std::string::npos);
  // Sprites outside the common table are left alone.
  Sprite own;
  EXPECT_EQ(own.Draw(), 0);
  EXPECT_EQ(LateSkinSheetLoads(skin_).size(), 2u);
  ClearLateSkinSheetLoads(skin_);
}

// Two skins share nothing: each reads its own folder, decodes into its own
// images, loads its own arrows and keeps its own record of late loads.
TEST_F(SkinFiles, TwoSkinsKeepTheirImagesAndLoadsApart) {
  ScratchFolder folder("two");
  test::WriteSolidImage("Skins/Default/kvr2-judge.png", 175, 175, 32, 0xFF0000A0);
  test::WriteSolidImage("Skins/Other/kvr2-judge.png", 175, 175, 32, 0xFF00B000);
  test::WriteSolidImage("Skins/Default/kvr2-grades.png", 560, 60, 32, 0xFF0000A0);
  const auto other = std::make_unique<Skin>();
  other->video = &video_;  // the same window
  UseSkin(*other, "Other");
  ASSERT_EQ(LoadImages(skin_, 0), 1);
  ASSERT_EQ(LoadImages(*other, 1), 1);

  EnsureSkinSheets(*other, {SkinSheet::kJudge, SkinSheet::kArrows});
  EXPECT_TRUE(other->images.judge[0].Loaded());
  EXPECT_FALSE(skin_.images.judge[0].Loaded()) << "the other skin's ensure decodes none of this one's";
  EXPECT_TRUE(SkinSheetReady(*other, SkinSheet::kJudge));
  EXPECT_FALSE(SkinSheetReady(skin_, SkinSheet::kJudge));
  EXPECT_EQ(other->arrows.type, kArrowSetClassic) << "loaded in test mode";
  EXPECT_EQ(skin_.arrows.type, kArrowSetNone);

  // A first use loads into the skin the sprite belongs to, and is told there.
  EXPECT_EQ(skin_.images.judge[0].Draw(), 1);
  EXPECT_EQ(other->images.grades[0].Draw(), 1);
  EXPECT_EQ(LateSkinSheetLoads(skin_), std::vector<std::string>{"kvr2-judge.png"});
  EXPECT_EQ(LateSkinSheetLoads(*other), std::vector<std::string>{"kvr2-grades.png"});
  EXPECT_FALSE(skin_.images.grades[0].Loaded());
  // Each from its own folder: the same image, a different colour.
  EXPECT_EQ(FirstPixel(skin_.images.judge[0]), 0x0000A0u);
  EXPECT_EQ(FirstPixel(other->images.judge[0]), 0x00B000u);

  FreeSkinImages(skin_);
  EXPECT_TRUE(other->images.judge[0].Loaded()) << "freeing one skin leaves the other's images";
  FreeSkinImages(*other);
}

// A skin change frees every image; the next ensure reads the new skin.
TEST_F(SkinFiles, ASkinChangeFreesTheImagesAndTheNextEnsureReadsTheNewSkin) {
  ScratchFolder folder("change");
  test::WriteSolidImage("Skins/Default/kvr2-judge.png", 175, 175, 32, 0xFF0000A0);
  test::WriteSolidImage("Skins/Mine/kvr2-judge.png", 175, 175, 32, 0xFF00B000);
  UseSkin(skin_, "Default");
  LoadImages(skin_, 0);
  EnsureSkinSheets(skin_, {SkinSheet::kJudge});
  ASSERT_TRUE(skin_.images.judge[0].Loaded());
  EXPECT_EQ(FirstPixel(skin_.images.judge[0]), 0x0000A0u);
  UseSkin(skin_, "Mine");
  FreeSkinImages(skin_);
  EXPECT_FALSE(skin_.images.judge[0].Loaded());
  EXPECT_FALSE(SkinSheetReady(skin_, SkinSheet::kJudge));
  LoadImages(skin_, 0);
  EnsureSkinSheets(skin_, {SkinSheet::kJudge});
  ASSERT_TRUE(skin_.images.judge[0].Loaded());
  EXPECT_EQ(FirstPixel(skin_.images.judge[0]), 0x00B000u);
  EXPECT_TRUE(LateSkinSheetLoads(skin_).empty());
}

TEST_F(SkinFiles, ContactSheetShowsEverySpriteOnPages) {
  ScratchFolder folder("sheet");
  test::WriteSolidImage("Skins/Default/kvr2-judge.png", 175, 175, 24, 0xFF808080);
  test::WriteSolidImage("Skins/Default/kvr2-carrows.png", 1152, 768, 24, 0xFF808080);
  LoadImages(skin_, 1);
  ContactSheetReport report;
  ASSERT_EQ(SaveSkinContactSheet(skin_, "sheet.png", report), 1);
  int w = 0, h = 0;
  ASSERT_EQ(GetImageFileSize("sheet.png", w, h), 1);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, report.pages * 480);
  EXPECT_EQ(report.pages, 1 + (report.sprites + 47) / 48);
  // The judgement images, the 216 classic arrows, the radars and the overlay are loaded.
  EXPECT_EQ(report.loaded, 5 + 216 + 3);
  EXPECT_EQ(report.sprites - report.loaded, static_cast<int>(report.missing.size()));
}

// The shipped Default skin: every sheet that is there must be big enough for
// its cut rectangles.
TEST(DefaultSkin, SheetsHaveTheSizeTheirCutsNeed) {
  // The path comes from a build definition, so this test does not depend on the working folder,
  // and it opens no video mode.
  const fs::path folder = fs::path(KELVARA_SOURCE_DIR) / "data" / "Skins" / "Default";
  int present = 0;
  for (const auto& [file, size] : AllSheets()) {
    int w = 0, h = 0;
    const fs::path path = folder / file;
    if (!fs::exists(path)) continue;
    ++present;
    ASSERT_EQ(GetImageFileSize(path.string(), w, h), 1) << file;
    EXPECT_GE(w, size.width) << file;
    EXPECT_GE(h, size.height) << file;
  }
  const fs::path def = folder / "font-Main.def";
  if (fs::exists(def)) {
    std::ifstream in(def);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The entries are separated by commas, so there is one more of them than commas; 100 at most
    // are counted.
    const int glyphs = std::min<int>(100, static_cast<int>(std::count(text.begin(), text.end(), ',')) + 1);
    int w = 0, h = 0;
    ASSERT_EQ(GetImageFileSize((folder / "font-Main.png").string(), w, h), 1);
    // Cells are 51 pixels apart, ten in a row, and the last needs no gap after it, hence 509. Rows
    // are rounded up: 41 glyphs need 50 / 10 = 5 rows and a height of 254.
    EXPECT_GE(w, 51 * 10 - 1);
    EXPECT_GE(h, 51 * ((glyphs + 9) / 10) - 1);
  }
  RecordProperty("sheets_present", present);
  std::printf("data/Skins/Default: %d of %zu sheets present\n", present, AllSheets().size());
}

// A glyph of the shipped font, row by row: how many of its pixels in each
// row of its cell are the letter's white (the outline is dark).
std::vector<int> LetterRowWidths(FIBITMAP* sheet, char letter) {
  const int k = letter - 32;
  const int cellX = 51 * (k % 10), cellY = 51 * (k / 10);
  const int height = static_cast<int>(FreeImage_GetHeight(sheet));
  std::vector<int> widths;
  for (int y = cellY; y < cellY + 50; ++y) {
    int n = 0;
    for (int x = cellX; x < cellX + 51; ++x) {
      RGBQUAD c;
      FreeImage_GetPixelColor(sheet, static_cast<unsigned>(x), static_cast<unsigned>(height - 1 - y), &c);
      n += c.rgbReserved > 160 && c.rgbRed > 200 ? 1 : 0;
    }
    if (n > 0) widths.push_back(n);
  }
  return widths;
}

TEST(DefaultSkin, CapitalILooksUnlikeALowerCaseL) {
  const fs::path png = fs::path(KELVARA_SOURCE_DIR) / "data/Skins/Default/font-Main.png";
  BitmapPtr sheet = DecodeImage(png.string());
  ASSERT_TRUE(sheet) << png;
  struct Case {
    char letter;
    bool barsAcross;  // its top and bottom rows reach well beyond its stem
  };
  for (const Case& c : {Case{'I', true}, Case{'l', false}, Case{'|', false}}) {
    const std::vector<int> rows = LetterRowWidths(sheet.get(), c.letter);
    ASSERT_GT(rows.size(), 20u) << c.letter;
    const int stem = rows[rows.size() / 2];
    const int ends = std::min(rows[1], rows[rows.size() - 2]);
    EXPECT_EQ(ends >= 2 * stem, c.barsAcross) << c.letter << ": stem " << stem << ", ends " << ends;
  }
}

}  // namespace
}  // namespace kv
