// Several graphs stacked in panels of one frame that share the x scale: each panel has its own y range, y name and
// graphs; panels are shown a page at a time.
#pragma once
#include <foundation/AArray.h>

#include "axes/A2DAxis.h"

// One panel: its range, y name, a free text of the owner, and its graphs (owned).
class AAxisItem {
public:
  AAxisItem() { range.init(); }
  virtual ~AAxisItem() = default;
  AAxisItem(const AAxisItem&) = delete;
  AAxisItem& operator=(const AAxisItem&) = delete;

  virtual void drawChilds(CDC& dc, CRect& rect, TMinMax& range);

  // The panel's range, gathered from its graphs while its x range is not ordered.
  TMinMax& getMinMax();
  // Widens r by the ranges of the panel's graphs.
  void createMinMax(TMinMax& r);

  CString& getOYName() { return OYName; }
  void setOYName(const CString& s) { OYName = s; }
  CString& getInfo() { return Info; }
  void setInfo(const CString& s) { Info = s; }
  int add(AGraph* g) { return graphs.Add(g); }
  int count() const { return graphs.count(); }
  AGraph* graph(int i) const { return graphs(i); }

protected:
  TMinMax range;
  CString OYName;
  CString Info;
  APtrArray<AGraph*> graphs{0, 4, 4};
};

class A2DAxisMulti : public AB2DAxis {
public:
  A2DAxisMulti(int xDirect, int yDirect, TMinMax* range, int options);
  ~A2DAxisMulti() override;

  // A new panel holding the graph; its index (0-based).
  int addChild(AGraph* graph) override;
  // The graph joins the last panel (a first panel when there is none).
  int addChildItem(AGraph* graph) override;
  int drawChilds(CDC& dc, CRect& rect, TMinMax& range) override;
  void draw(CDC& dc, CRect& rect) override;
  int GetAxisType() override { return 15; }
  void setUpParameters() override;
  TMinMax& createMinMax() override;
  using ABAxis::getHeaderString;
  // The header texts of the panels' graphs (panel k contributes getHeaderText(k) of its graphs with a header).
  virtual CString getHeaderString();

  int getnPage() const;
  int getCurrentPage() const { return currentPage; }
  int setCurrentPage(int page);  // the previous page
  int getPageItems() const { return pageItems; }
  void setPageItems(int n) { pageItems = n > 0 ? n : 1; }
  // Panel i (1-based) is on the current page.
  int isItemVisible(int i) const;
  // The row of panel i (1-based) counted from the top of the common rectangle, whatever the page.
  CRect getRect(int i) const;
  // Conversions of the axis set for panel i (1-based) of the current page; always 0.
  int setGraphItem(int i);
  TMinMax& getCommonMnMx() { return commonMnMx; }
  CRect& getCommonRect() { return commonRect; }
  int itemCount() const { return items.count(); }
  AAxisItem* item(int i) const { return items(i); }

protected:
  // Row r (from 0) of the page within the common rectangle.
  CRect rowRect(int r) const;
  // The axis ranges for panel (0-based) as drawn in its row.
  void usePanelRange(int panel);
  void useCommonRange();

  APtrArray<AAxisItem*> items{0, 4, 4};
  TMinMax commonMnMx;
  int pageItems = 4;
  int currentPage = 1;
  CRect commonRect;
  double rowHeight = 0;
  TMnMx commonLogY;
};
