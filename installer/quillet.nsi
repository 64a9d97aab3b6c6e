; The installer of Quillet: Quillet.exe in Program Files, a Start-menu shortcut, and an
; uninstaller listed among the installed programs. Silent with /S.
;
; The target windows_packages (installer/CMakeLists.txt) compiles it with makensis and defines:
;   VERSION          a.b.c.d, the version of project() in CMakeLists.txt
;   PROGRAM          the built Quillet.exe
;   OUTFILE          the installer to write
;   WIN64            for the x86_64 build: a 64-bit installer into the 64-bit Program Files
;   CONSOLE_PROGRAM  optional: the command-line quillet-cli.exe, installed in bin\ when given

!ifdef WIN64
  Target amd64-unicode
!else
  Target x86-unicode
!endif
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"

Name "Quillet ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
!ifdef WIN64
  InstallDir "$PROGRAMFILES64\Quillet"
!else
  InstallDir "$PROGRAMFILES\Quillet"
!endif
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ICON "${PROGRAM_ICON}"
!define MUI_UNICON "${PROGRAM_ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Quillet"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Quillet 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "版权所有 (C) 2013 Quillet"

; Shortcuts for every user; the 64-bit installer writes the 64-bit registry.
!macro ChooseViews
  SetShellVarContext all
  !ifdef WIN64
    SetRegView 64
  !endif
!macroend

Function .onInit
  !insertmacro ChooseViews
FunctionEnd

Function un.onInit
  !insertmacro ChooseViews
FunctionEnd

Section "Quillet"
  SetOutPath "$INSTDIR"
  File "/oname=Quillet.exe" "${PROGRAM}"
!ifdef CONSOLE_PROGRAM
  ; A folder of its own, so that a PATH to it offers the command line alone.
  SetOutPath "$INSTDIR\bin"
  File "/oname=quillet-cli.exe" "${CONSOLE_PROGRAM}"
  SetOutPath "$INSTDIR"
!endif
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quillet.lnk" "$INSTDIR\Quillet.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quillet"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Quillet"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quillet.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Quillet.lnk"
  Delete "$INSTDIR\Quillet.exe"
  Delete "$INSTDIR\bin\quillet-cli.exe"
  RMDir "$INSTDIR\bin"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
