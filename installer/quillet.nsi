; The installer of Quillet: one setup for both kinds of Windows. On 64-bit Windows it installs
; the 64-bit Quillet.exe into the 64-bit Program Files, on 32-bit Windows the 32-bit one; the
; console program goes into bin\ beside it, and an optional page puts that folder on the
; system PATH. A Start-menu shortcut, an uninstaller listed among the installed programs, and
; a "run Quillet" box on the last page. Silent with /S; /S /PATH also puts bin\ on PATH.
;
; The target windows_packages (installer/CMakeLists.txt) compiles it with makensis and defines:
;   VERSION                    a.b.c.d, the version of project() in CMakeLists.txt
;   PROGRAM32, PROGRAM64       the built Quillet.exe of each kind (either may be missing)
;   CONSOLE32, CONSOLE64       optional: the command-line program of each kind
;   PROGRAM_ICON               the icon of the installer
;   OUTFILE                    the installer to write
;   TARGET_AMD64               optional: a 64-bit setup (see Target below)

; The setup is a 32-bit program, so that it runs on both kinds of Windows. TARGET_AMD64 builds
; the same script as a 64-bit program, for the tests on machines that run no 32-bit code.
!ifdef TARGET_AMD64
  Target amd64-unicode
!else
  Target x86-unicode
!endif
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"
!include "StrFunc.nsh"
!include "WinMessages.nsh"
!include "x64.nsh"

${StrStr}
${UnStrRep}

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "Quillet ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ICON "${PROGRAM_ICON}"
!define MUI_UNICON "${PROGRAM_ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\Quillet.exe"
!define MUI_FINISHPAGE_RUN_TEXT "运行 Quillet"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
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

Section "Quillet" SECTION_PROGRAM
  SectionIn RO
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    !ifdef PROGRAM64
      File "/oname=Quillet.exe" "${PROGRAM64}"
    !endif
  ${Else}
    !ifdef PROGRAM32
      File "/oname=Quillet.exe" "${PROGRAM32}"
    !endif
  ${EndIf}
  ; A folder of its own, so that a PATH to it offers the command line alone.
  SetOutPath "$INSTDIR\bin"
  ${If} ${RunningX64}
    !ifdef CONSOLE64
      File "/oname=quillet-cli.exe" "${CONSOLE64}"
    !endif
  ${Else}
    !ifdef CONSOLE32
      File "/oname=quillet-cli.exe" "${CONSOLE32}"
    !endif
  ${EndIf}
  SetOutPath "$INSTDIR"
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

; The optional page: the console program on the system PATH, for every user.
Section /o "将命令行程序 quillet 加入 PATH" SECTION_PATH
  ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
  ${StrStr} $1 "$0;" "$INSTDIR\bin;"
  ${If} $1 == ""
    ${If} $0 == ""
      StrCpy $0 "$INSTDIR\bin"
    ${Else}
      StrCpy $0 "$0;$INSTDIR\bin"
    ${EndIf}
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "PathEntry" "$INSTDIR\bin"
    SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
SectionEnd

; Shortcuts for every user; on 64-bit Windows the 64-bit registry and Program Files.
!macro ChooseViews
  SetShellVarContext all
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
!macroend

Function .onInit
  !insertmacro ChooseViews
  ${If} ${RunningX64}
    !ifndef PROGRAM64
      MessageBox MB_ICONSTOP "此安装程序不含 64 位的 Quillet。" /SD IDOK
      Abort
    !endif
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$PROGRAMFILES64\Quillet"
    ${EndIf}
  ${Else}
    !ifndef PROGRAM32
      MessageBox MB_ICONSTOP "此安装程序不含 32 位的 Quillet。" /SD IDOK
      Abort
    !endif
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$PROGRAMFILES\Quillet"
    ${EndIf}
  ${EndIf}
  ; /PATH on the command line ticks the PATH section, also for a silent install.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SECTION_PATH}
  ${EndIf}
FunctionEnd

Function un.onInit
  !insertmacro ChooseViews
FunctionEnd

Section "Uninstall"
  ReadRegStr $1 HKLM "${UNINSTALL_KEY}" "PathEntry"
  ${If} $1 != ""
    ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
    ${UnStrRep} $0 "$0" ";$1" ""
    ${UnStrRep} $0 "$0" "$1" ""
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
    SendMessage ${HWND_BROADCAST} ${WM_WININICHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
  Delete "$SMPROGRAMS\Quillet.lnk"
  Delete "$INSTDIR\Quillet.exe"
  Delete "$INSTDIR\bin\quillet-cli.exe"
  RMDir "$INSTDIR\bin"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
