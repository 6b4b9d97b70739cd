// Resource numbers of the exports to UV-FITS and FITS-IDI.
#pragma once

// Dialog templates.
#define IDD_EXPORTER 11020
#define IDD_TO_IDI 11082

// The icon of the "Enter history" dialog.
#define IDI_EXPORTER 11020
