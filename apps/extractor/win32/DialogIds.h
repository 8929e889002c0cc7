#pragma once

// Resources of the installer dialog, shared by Extractor.rc and the code.
#define IDD_UNPARCEL 104
#define IDI_UNPARCEL 109
#define IDS_APP_TITLE 103
#define IDS_UNPARCEL 109

#define IDC_EXTRACT 3
#define IDC_FINISH 4
#define IDC_BROWSE 1000
#define IDC_DESTINATION 1001
#define IDC_PROGRESS 1002
#define IDC_SUBTITLE 1006
#define IDC_TITLE 1007
#define IDC_INFO_LABEL 1008
#define IDC_INFO 1009
#define IDC_STATUS 1010
#define IDC_PERCENT 1011
#define IDC_LINK 1012
#define IDC_AGREEMENT 1013
