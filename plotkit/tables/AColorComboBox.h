// A combo box of numbered colour swatches, one owner-drawn item per colour of an array; it fills itself when it
// is bound to its control.
#pragma once
#include <foundation/AArray.h>
#include <platgui/CComboBox.h>

class AColorComboBox : public CComboBox {
  DECLARE_DYNAMIC(AColorComboBox)
public:
  explicit AColorComboBox(AArray<unsigned long>* colors = nullptr) : colours(colors) {}
  void SetColors(AArray<unsigned long>* colors) { colours = colors; }

  void PreSubclassWindow() override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;
  void DrawItem(LPDRAWITEMSTRUCT dis) override;

protected:
  int32_t itemHeight = 0;
  AArray<unsigned long>* colours;  // not owned
};
