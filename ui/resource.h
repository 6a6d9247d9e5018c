#pragma once
// Resource ids shared by Stampora.rc and the code.
#define IDI_MAINICON 1
#define IDB_TOOLPICTURES 100
