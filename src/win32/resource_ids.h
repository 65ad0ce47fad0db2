#pragma once

// The resources of the Windows window, as its resource script and its code name them. The
// controls of the main window keep the ids of the control model (app/control.h).
#define IDD_ABOUT_BOX 100
#define IDS_ABOUT_ENTRY 101
#define IDD_MAIN_WINDOW 102
#define IDI_PIXOLAN 128
#define IDD_SAMPLE_DIALOG 134
#define IDD_BATCH_DIALOG 135
#define IDD_TEXT_DIALOG 136

// The controls of the two dialogs.
#define IDC_EXPORT_PALETTES 1026
#define IDC_EXPORT_TILESETS 1027
#define IDC_RESAMPLE 1038
#define IDC_NORMALIZE 1039
#define IDC_NORMALIZE_LEVEL 1040
#define IDC_RESAMPLE_RATE 1041
#define IDC_TEXT_QUESTION 1042
#define IDC_TEXT_ANSWER 1043
