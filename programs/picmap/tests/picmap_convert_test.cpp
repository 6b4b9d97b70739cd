// picmap's conversion: grey values rescaled to the value range, the header and range block it writes, the
// picture kinds it reads, and outputs that cannot be written.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QImageWriter>

#include <filesystem>
#include <memory>

#include <platcore/files.h>
#include <platgui/CImage.h>
#include <plattest/GuiTest.h>

#include "../../../basecore/tests/progress_spy.h"
#include "PicmapConvert.h"
#include "maps/AMapFile.h"
#include "maps/AMapHeader.h"

namespace picmap_convert_test {

namespace {

class PicmapConvertTest : public plat::test::GuiTest {
protected:
  // A picture file of w x h pixels coloured by fn(x, y).
  CString picture(const char* name, int w, int h, const std::function<QRgb(int, int)>& fn,
                  QImage::Format format = QImage::Format_RGB32) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.setPixel(x, y, fn(x, y));
    if (format == QImage::Format_Indexed8) {  // a palette of exactly the colours used
      QList<QRgb> table;
      QImage ix(w, h, QImage::Format_Indexed8);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          if (!table.contains(img.pixel(x, y))) table.push_back(img.pixel(x, y));
          ix.setColorTable(table);
          ix.setPixel(x, y, (uint)table.indexOf(img.pixel(x, y)));
        }
      img = ix;
    } else if (format != QImage::Format_ARGB32) {
      img = img.convertToFormat(format);
    }
    CString path = TempPath(name);
    EXPECT_TRUE(img.save(QString::fromUtf8(path.GetString())));
    return path;
  }

  struct Result {
    DWORD code = 99;
    CString message;
    AMapHeader header;
    TMinMax range;
    std::unique_ptr<AMatrix<float>> map;
  };
  Result convert(const CString& pic, double zmin = 0, double zmax = 1, const char* out = "out.exm",
                 const char* unit = "Jy", CProgressCtrl* bar = nullptr) {
    Result r;
    CImage img;
    EXPECT_EQ(img.Load(pic), S_OK) << pic.GetString();
    PicmapJob job;
    job.output = TempPath(out);
    job.range.x = TMnMx(0, 1);
    job.range.y = TMnMx(0, 1);
    job.range.z = TMnMx(zmin, zmax);
    job.unit = unit;
    r.code = picmap::Convert(img, job, bar, r.message);
    AMapFile f;
    if (r.code == 0 && f.Open(job.output, 0) && r.header.Load(f)) {
      r.range = f.GetMinMax();
      r.map.reset(f.GetMatrix());
    }
    return r;
  }
};

QRgb grey(int v) { return qRgb(v, v, v); }

TEST_F(PicmapConvertTest, GreysRescaleToTheValueRange) {
  CString png = picture("grey.png", 2, 2, [](int x, int y) { return grey(85 * (2 * y + x)); });
  Result r = convert(png);
  ASSERT_EQ(r.code, 0u) << r.message.GetString();
  ASSERT_TRUE(r.map);
  ASSERT_EQ(r.map->rows(), 2u);
  EXPECT_FLOAT_EQ((*r.map)(0, 0), 0.0f);
  EXPECT_FLOAT_EQ((*r.map)(0, 1), 1.0f / 3);
  EXPECT_FLOAT_EQ((*r.map)(1, 0), 2.0f / 3);
  EXPECT_FLOAT_EQ((*r.map)(1, 1), 1.0f);
  double range[6] = {r.range.x.min, r.range.x.max, r.range.y.min, r.range.y.max, r.range.z.min, r.range.z.max};
  EXPECT_EQ(std::vector<double>(range, range + 6), (std::vector<double>{0, 1, 0, 1, 0, 1}));
  EXPECT_STREQ(r.header.Source().GetString(), "out");
  EXPECT_STREQ(r.header.Unit().GetString(), "Jy");
  int epoch = r.header.epoch;
  double freq = r.header.freq, date = r.header.obsDate;
  EXPECT_EQ(epoch, 2000);
  EXPECT_EQ(freq, 1e9);
  EXPECT_EQ(date, 0.0);
  EXPECT_TRUE(r.header.mix == AStokesMix(0, AStokesItem(0, 0), AStokesItem(0, 0)));

  // Z from 10 down to 0 inverts the picture; the value pair comes from the pixels.
  Result inv = convert(png, 10, 0);
  ASSERT_EQ(inv.code, 0u);
  EXPECT_FLOAT_EQ((*inv.map)(0, 0), 10.0f);
  EXPECT_FLOAT_EQ((*inv.map)(1, 1), 0.0f);
  EXPECT_EQ(inv.range.z.min, 0.0);
  EXPECT_EQ(inv.range.z.max, 10.0);

  // One grey value everywhere: the value minimum everywhere.
  Result flat = convert(picture("flat.png", 3, 2, [](int, int) { return grey(77); }), 2, 5);
  ASSERT_EQ(flat.code, 0u);
  for (uint64_t k = 0; k < flat.map->size(); ++k) EXPECT_EQ(flat.map->lpMatrix()[k], 2.0f);
  EXPECT_EQ(flat.range.z.min, 2.0);
  EXPECT_EQ(flat.range.z.max, 2.0);
}

TEST_F(PicmapConvertTest, PictureKinds) {
  // Colour: the mean of red, green and blue; a transparent pixel counts with its stored colour; a palette
  // picture with the colours of its palette.
  const struct {
    const char* name;
    QImage::Format format;
    int alpha;
  } kinds[] = {{"c.png", QImage::Format_ARGB32, 0},
               {"c.bmp", QImage::Format_RGB32, 255},
               {"c8.png", QImage::Format_Indexed8, 255},
               {"c.jpg", QImage::Format_RGB32, 255},
               {"c.tif", QImage::Format_RGB32, 255}};
  for (auto& k : kinds) {
    SCOPED_TRACE(k.name);
    if (std::string(k.name).ends_with(".tif") && !QImageWriter::supportedImageFormats().contains("tiff"))
      GTEST_SKIP() << "no TIFF plugin (qt6-image-formats-plugins)";
    if (std::string(k.name).ends_with(".jpg")) continue;  // lossy: below
    auto colours = [&](int x, int) {
      return x == 0 ? qRgba(30, 60, 90, k.alpha) : x == 1 ? qRgb(255, 0, 0) : qRgb(0, 0, 0);
    };
    Result r = convert(picture(k.name, 3, 1, colours, k.format), 0, 85);
    ASSERT_EQ(r.code, 0u);
    EXPECT_FLOAT_EQ((*r.map)(0, 0), 60.0f);
    EXPECT_FLOAT_EQ((*r.map)(0, 1), 85.0f);
    EXPECT_FLOAT_EQ((*r.map)(0, 2), 0.0f);
  }
  // JPEG: the darkest and the brightest of a black and white picture end at the limits.
  Result j = convert(picture("bw.jpg", 16, 16, [](int x, int) { return grey(x < 8 ? 0 : 255); }), 0, 1);
  ASSERT_EQ(j.code, 0u);
  EXPECT_EQ(j.range.z.min, 0.0);
  EXPECT_EQ(j.range.z.max, 1.0);
  EXPECT_LT((*j.map)(8, 0), 0.05f);
  EXPECT_GT((*j.map)(8, 15), 0.95f);
}

TEST_F(PicmapConvertTest, NamesCutAndProgressOfOneColumn) {
  spy::Bar bar;
  Result r = convert(picture("col.png", 1, 4, [](int, int y) { return grey(y * 60); }), 0, 1,
                     "a_very_long_map_name_indeed.exm", "JY/BEAM AND MORE UNITS", &bar);
  ASSERT_EQ(r.code, 0u);
  EXPECT_STREQ(r.header.Source().GetString(), "a_very_long_map");
  EXPECT_STREQ(r.header.Unit().GetString(), "JY/BEAM AND MOR");
  EXPECT_EQ(std::string(r.header.source, 16), std::string("a_very_long_map\0", 16));
  EXPECT_EQ(bar.positions(), (std::vector<int>{100}));
  EXPECT_EQ(bar.texts(), (std::vector<std::string>{"Converting...   %d%%"}));
}

TEST_F(PicmapConvertTest, OutputsThatCannotBeWrittenLeaveNothing) {
  CString png = picture("p.png", 8, 8, [](int x, int y) { return grey(x * 30 + y); });
  Result missing = convert(png, 0, 1, "no/such/folder/m.exm");
  EXPECT_EQ(missing.code, 1u);
  EXPECT_EQ(missing.message, CString("Can`t create file: ") + TempPath("no/such/folder/m.exm"));

  // A full disk while the map is written: the old map stays and no scratch file is left.
  CString out = TempPath("old.exm");
  FILE* f = fopen(out, "w");
  fputs("old map", f);
  fclose(f);
  plat::setWriteBudget(200);
  Result full = convert(png, 0, 1, "old.exm");
  plat::setWriteBudget(-1);
  EXPECT_EQ(full.code, 1u);
  EXPECT_EQ(full.message, CString("Can`t write file: ") + out);
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(TempFolder().GetString()))
    if (e.is_regular_file() && e.path().extension() != ".png") names.push_back(e.path().filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"old.exm"}));
}

}  // namespace

}  // namespace picmap_convert_test
