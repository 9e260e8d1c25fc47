// The one way our code includes the Win32 headers. Macros that would rename
// our own methods (TextOut, DrawText, GetObject, ...) are removed; call the
// W functions by their full names.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CreateWindow
#undef CreateFont
#undef DrawText
#undef DrawTextEx
#undef GetClassName
#undef GetMessage
#undef GetObject
#undef LoadBitmap
#undef LoadCursor
#undef LoadIcon
#undef LoadImage
#undef LoadString
#undef MessageBox
#undef PostMessage
#undef SendMessage
#undef TextOut
#undef GetCurrentTime
#undef Yield
#undef FindResource
#undef CopyFile
#undef DeleteFile
#undef MoveFile
#undef CreateDirectory
#undef RemoveDirectory
#undef GetCommandLine
#undef CreateEvent
#undef CreateMutex
#undef SetCurrentDirectory
#undef GetCurrentDirectory
#undef FormatMessage
#undef ChangeFileExt
#undef RegisterClass
#undef UnregisterClass
#undef GetUserName
#undef GetComputerName
#undef SetPort
#undef StartDoc
#undef AddForm
#undef DeleteForm
#undef GetForm
#undef SetForm
#undef EnumForms
#undef SetProp
#undef GetProp
#undef RemoveProp
#undef IsMinimized
#undef ReplaceText
#undef FindText
#undef PlaySound
#undef GetFileVersionInfo
#undef VerQueryValue
#undef ShellExecute
#undef GetTempPath
#undef GetTempFileName
#undef SearchPath
#undef FindFirstFile
#undef FindNextFile
#undef GetModuleFileName
#undef GetModuleHandle
#undef LoadLibrary
#undef LoadLibraryEx
#undef OpenEvent
#undef GetEnvironmentVariable
#undef RegisterClipboardFormat
#undef SetEnvironmentVariable
