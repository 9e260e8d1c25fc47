// The Win32 handle types of the graphics layer, declared as the Win32
// headers declare them (a pointer to an incomplete struct each) so that our
// headers can name them without pulling in <windows.h>.
#pragma once

struct HDC__;
struct HBITMAP__;
struct HPALETTE__;
struct HFONT__;
struct HPEN__;
struct HBRUSH__;
struct HRGN__;
struct HICON__;
struct HENHMETAFILE__;
struct HWND__;
struct _IMAGELIST;

typedef HDC__* HDC;
typedef HBITMAP__* HBITMAP;
typedef HPALETTE__* HPALETTE;
typedef HFONT__* HFONT;
typedef HPEN__* HPEN;
typedef HBRUSH__* HBRUSH;
typedef HRGN__* HRGN;
typedef HICON__* HICON;
typedef HENHMETAFILE__* HENHMETAFILE;
typedef HWND__* HWND;
typedef _IMAGELIST* HIMAGELIST;
