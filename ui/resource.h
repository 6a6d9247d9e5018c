#pragma once
// Resource ids shared by Stampora.rc and the code.
#define IDI_MAINICON 1
#define IDB_TOOLPICTURES 100
#define IDS_COPYRIGHT 200
#define IDS_AUTHOREMAIL 201
#define IDS_WEBPAGE 202
