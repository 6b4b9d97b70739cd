// The base of the mark tables: a grid table with the check-box pictures of bitmap 10000 (15 images of
// 16 x 15, pure blue transparent). Derived tables show marks that live in their owner's structures.
#pragma once
#include <platgui/CImageList.h>

#include "tables/ATableWnd.h"

class ABMarkTable : public ATableWnd {
  DECLARE_DYNAMIC(ABMarkTable)
public:
  // Pictures of the strip used by the tables.
  enum {
    imMarked = 10,          // check box with a check mark on a half-transparent ground
    imUnmarked = 11,        // the same, empty
    imFixedMarked = 12,     // grey: read-only, disabled or a single entry
    imFixedUnmarked = 13,
  };

  ABMarkTable();
  ~ABMarkTable() override;

protected:
  // The picture at (left + dx, top + dy + (height - 16) / 2), transparent.
  void DrawMarkImage(CDC& dc, const CRect& cell, int image, int dx = 4, int dy = 1);
  // The picture, then the text centred in the cell less its first textDx pixels.
  void DrawMarked(CDC& dc, const CRect& cell, int image, const CString& text, int dx = 4, int dy = 1, int textDx = 24);
  // A cell as cellAsStr gives it, with the marked or unmarked picture (grey when fixed); whether it is marked.
  int DrawMarkedCell(CDC& dc, const CRect& cell, int row, int col, int fixed, int dx, int dy, int textDx);

  CImageList markImages;
};

#define IDB_MARK_IMAGES 10000
