; Setup program of the touch driver package. It finds the touch frame
; through the installation helper before anything is installed, installs
; the files and the drivers, and registers an uninstaller that removes the
; drivers before the files. Built by setup/program/CMakeLists.txt, which
; defines TARGET, VERSION, BIN_DIR, BIN32_DIR (the 32-bit Pellux.dll
; of the 64-bit setup program), HELPER_DIR, DRIVER_DIR, FILES_NSH, RESOURCES,
; SETUP_NAME and OUT_FILE.

Unicode true
Target ${TARGET}
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include "${FILES_NSH}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Varno"
!define UNINSTALLER "Uninstall.exe"
!define CPL_CATEGORY_KEY "Software\Microsoft\Windows\CurrentVersion\Control Panel\Extended Properties\System.ControlPanel.Category"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "$(ProductName)"
OutFile "${OUT_FILE}"
; SIGN_COMMAND (a signed build) signs the uninstaller before it is packed,
; then this program.
; The command gets file names only: makensis's command lines are public.
!ifdef SIGN_COMMAND
  !uninstfinalize '"${SIGN_COMMAND}" "%1"' = 0
  !finalize '"${SIGN_COMMAND}" "%1"' = 0
!endif
!if ${TARGET} == amd64-unicode
  InstallDir "$PROGRAMFILES64\Tessarin\Varno"
!else
  InstallDir "$PROGRAMFILES\Tessarin\Varno"
!endif
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"
!include /CHARSET=UTF8 "${RESOURCES}/setup_program.nsh"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
!macro VersionKeys lang
  VIAddVersionKey /LANG=${lang} "CompanyName" "Tessarin"
  VIAddVersionKey /LANG=${lang} "LegalCopyright" "Tessarin"
  VIAddVersionKey /LANG=${lang} "ProductName" "VARNO"
  VIAddVersionKey /LANG=${lang} "FileDescription" "$(ProductName)"
  VIAddVersionKey /LANG=${lang} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${lang} "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=${lang} "OriginalFilename" "${SETUP_NAME}"
!macroend
!insertmacro VersionKeys ${LANG_ENGLISH}
!insertmacro VersionKeys ${LANG_GERMAN}

!include "stavel.nsh"
!include "boot_off.nsh"
!insertmacro BootOffFunctions "un."
Var BootOffValueGoes
Var BootOffLinkGoes

Var DetectPort
Var DetectFrame
Var DetectDriver
Var FilesNotWritten  ; one line per file that could not be written, or ""

; A file in use cannot be replaced; without /S NSIS offers Retry, and
; Ignore or a silent run leave the error flag, noted here.
!macro PackageFile dir source file
  SetOutPath "${dir}"
  ClearErrors
  File "${source}/${file}"
  ${If} ${Errors}
    StrCpy $FilesNotWritten "$FilesNotWritten$\r$\n${dir}\${file}"
  ${EndIf}
!macroend

; Ends the run before anything is installed or removed.
!macro StopSetup un code
  Call ${un}UnloadStavel
  SetErrorLevel ${code}
  Quit
!macroend

!macro RequireAdmin un
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "$(NeedAdmin)" /SD IDOK
    SetErrorLevel 740  ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
!macroend

!macro ShowHelperLoadFailure un
  MessageBox MB_OK|MB_ICONSTOP "$(HelperNotLoaded)" /SD IDOK
  !insertmacro StopSetup "${un}" 2
!macroend

; The 32-bit setup program on 64-bit Windows would install the 32-bit set
; into SysWOW64, where the 64-bit Control Panel and programs do not find it,
; and could not install the drivers (a 32-bit process cannot). (A 64-bit
; setup program does not start on 32-bit Windows at all.)
!macro RequireMatchingWindows
  !if ${TARGET} != amd64-unicode
    ${If} ${RunningX64}
      MessageBox MB_OK|MB_ICONSTOP "$(Needs64BitSetup)" /SD IDOK
      SetErrorLevel 216  ; ERROR_EXE_MACHINE_TYPE_MISMATCH
      Quit
    ${EndIf}
  !endif
!macroend

Function .onInit
  !insertmacro RequireMatchingWindows
  !insertmacro RequireAdmin ""

  ; The driver package goes into the folder the helper runs in.
  Call LoadStavel
  ${If} ${Errors}
    !insertmacro ShowHelperLoadFailure ""
  ${EndIf}
  StrCpy $StavelWork "$PLUGINSDIR\drivers"
  SetOutPath "$StavelWork"
  File "${DRIVER_DIR}/*.*"

  StrCpy $0 "Detect"
  StrCpy $1 ""
  Call CallStavel
  ; Without Detect the variables below would be whatever this process
  ; inherited, perhaps from a parent's own detection.
  ${If} ${Errors}
    !insertmacro ShowHelperLoadFailure ""
  ${EndIf}
  StrCpy $3 ""
  Call ScanLog
  ReadEnvStr $DetectPort "SETUP_DETECT_PORT"
  ReadEnvStr $DetectFrame "SETUP_DETECT_FRAME"
  ReadEnvStr $DetectDriver "SETUP_DETECT_DRIVER_VER"

  ${If} $DetectPort == ""
  ${OrIf} $DetectFrame == ""
    ${If} $LogLastError == ""
      StrCpy $LogLastError "$(NoLogLine)"
    ${EndIf}
    ; Nothing is installed, so no program folder: the log goes to the
    ; temporary folder, where a silent run's caller can read why.
    StrCpy $0 "$TEMP"
    Call KeepLog
    MessageBox MB_OK|MB_ICONSTOP "$(NoFrame)" /SD IDOK
    !insertmacro StopSetup "" 2
  ${EndIf}

  ; Types 16 to 254 are infrared frames, the others resistive.
  ${If} $DetectFrame >= 16
  ${AndIf} $DetectFrame <= 254
    StrCpy $0 "$(Infrared)"
  ${Else}
    StrCpy $0 "$(Resistive)"
  ${EndIf}
  ${If} $DetectDriver == ""
    StrCpy $1 "$(NoDriverRunning)"
  ${Else}
    StrCpy $1 "$(DriverRunning)"
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONINFORMATION "$(FrameFound)" /SD IDOK IDOK found
  !insertmacro StopSetup "" 1
found:
FunctionEnd

Section "Install"
  !insertmacro PackageInstallFiles
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "$(ProductName)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tessarin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; An old file left in place must not pass for an update: stop before the
  ; drivers; the uninstaller is registered for what was written.
  ${If} $FilesNotWritten != ""
    StrCpy $0 "$INSTDIR"
    Call KeepLog
    Call UnloadStavel
    DetailPrint "$(FilesNotWritten)"
    MessageBox MB_OK|MB_ICONSTOP "$(FilesNotWritten)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}

  DetailPrint "$(InstallingDriver)"
  StrCpy $0 "InstallOrUpdateDriver"
  StrCpy $1 "-ot$DetectFrame"
  Call CallStavel
  ; Only types 14 to 16 have an old-type record; for the others the helper
  ; logs that step as failed, which is expected.
  StrCpy $3 ""
  ${If} $DetectFrame < 14
  ${OrIf} $DetectFrame > 16
    StrCpy $3 "InstallOrUpdateDriver: WriteOldTouchTypeParams failed."
  ${EndIf}
  Call ScanLog
  StrCpy $0 "$INSTDIR"
  Call KeepLog
  Call UnloadStavel
  ${If} $LogLines == 0
    StrCpy $LogLastError "$(NoLogLine)"
  ${EndIf}
  ${If} $LogLastError != ""
    DetailPrint "$LogLastError"
    MessageBox MB_OK|MB_ICONSTOP "$(DriverFailed)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  DetailPrint "$(DriverInstalled)"
SectionEnd

; The Control Panel's category view lists the applet under "Hardware and
; Sound" (category 2), found by the applet's full path.
Section "-ControlPanelCategory"
  !if ${TARGET} == amd64-unicode
    SetRegView 64  ; where the 64-bit Control Panel looks
  !endif
  WriteRegDWORD HKLM "${CPL_CATEGORY_KEY}" "$SYSDIR\Corvane.cpl" 2
  SetRegView default
SectionEnd

Function .onGUIEnd
  Call UnloadStavel
FunctionEnd

Function un.onInit
  !insertmacro RequireAdmin "un."
FunctionEnd

Section "Uninstall"
  ; The drivers go first; when they cannot, the files stay for another try.
  Call un.LoadStavel
  ${If} ${Errors}
    !insertmacro ShowHelperLoadFailure "un."
  ${EndIf}
  StrCpy $StavelWork "$PLUGINSDIR\work"
  CreateDirectory "$StavelWork"
  DetailPrint "$(RemovingDriver)"
  StrCpy $0 "UnInstallDriver"
  StrCpy $1 ""
  Call un.CallStavel
  ; "failed" only says that not both kinds of device were there to remove;
  ; a device that could not be removed has its own ERROR line.
  StrCpy $3 "UnInstallDriver: UninstallTouchAndUninstalNotUsedOlbrec failed."
  Call un.ScanLog
  ${If} $LogLines == 0
    StrCpy $LogLastError "$(NoLogLine)"
  ${EndIf}
  ${If} $LogLastError != ""
    StrCpy $0 "$INSTDIR"
    Call un.KeepLog
    Call un.UnloadStavel
    DetailPrint "$LogLastError"
    MessageBox MB_OK|MB_ICONSTOP "$(DriverRemovalFailed)" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  Call un.UnloadStavel

  ; Decided while Moxtel.exe is still there to give its long form.
  Call un.DecideBootOff
  !insertmacro PackageRemoveFiles
  Delete "$INSTDIR\${LOG_PATTERN}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  RMDir "$INSTDIR\.."
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

; The shortcut's target as written ($0: the .lnk file) into $1, "" when it
; cannot be read.
Function un.ShortcutTarget
  StrCpy $1 ""
  ; CLSID_ShellLink, IID_IShellLinkW
  System::Call "ole32::CoCreateInstance(g '{00021401-0000-0000-C000-000000000046}', p 0, i 1, \
      g '{000214F9-0000-0000-C000-000000000046}', *p .r2) i .r3"
  ${If} $3 = 0
    ; IID_IPersistFile; then Load (5) and IShellLinkW::GetPath (3) with SLGP_RAWPATH
    System::Call "$2->0(g '{0000010b-0000-0000-C000-000000000046}', *p .r4) i .r3"
    ${If} $3 = 0
      System::Call "$4->5(w r0, i 0) i .r3"
      ${If} $3 = 0
        System::Call "$2->3(w .r1, i ${NSIS_MAX_STRLEN}, p 0, i 4) i .r3"
        ${If} $3 != 0
          StrCpy $1 ""
        ${EndIf}
      ${EndIf}
      System::Call "$4->2()"
    ${EndIf}
    System::Call "$2->2()"
  ${EndIf}
FunctionEnd

; Which pieces of the touch-off arrangement at log-on the removed Moxtel.exe
; made, machine-wide (boot_off.nsh): into $BootOffValueGoes and
; $BootOffLinkGoes.
Function un.DecideBootOff
  !if ${TARGET} == amd64-unicode
    SetRegView 64
  !endif
  ReadRegStr $R5 HKLM "${RUN_KEY}" "Dectivate Touch"
  SetRegView default
  StrCpy $R6 ""
  SetShellVarContext all
  StrCpy $0 "$SMSTARTUP\Moxtel.exe.lnk"
  ${If} ${FileExists} $0
    Call un.ShortcutTarget
    StrCpy $R6 $1
    ; A shortcut whose target cannot be read is not known to be ours.
    ${IfThen} $R6 == "" ${|} StrCpy $R6 "?" ${|}
  ${EndIf}
  SetShellVarContext current
  StrCpy $R7 "$INSTDIR\Moxtel.exe"
  Call un.BootOffPieces
  StrCpy $BootOffValueGoes $R8
  StrCpy $BootOffLinkGoes $R9
FunctionEnd

; The Control Panel category and the touch-off arrangement that goes.
Section "un.ControlPanelAndLogOn"
  !if ${TARGET} == amd64-unicode
    SetRegView 64
  !endif
  DeleteRegValue HKLM "${CPL_CATEGORY_KEY}" "$SYSDIR\Corvane.cpl"
  ${If} $BootOffValueGoes = 1
    DeleteRegValue HKLM "${RUN_KEY}" "Dectivate Touch"
  ${EndIf}
  SetRegView default
  SetShellVarContext all
  ${If} $BootOffLinkGoes = 1
    Delete "$SMSTARTUP\Moxtel.exe.lnk"
  ${EndIf}
  SetShellVarContext current
SectionEnd

Function un.onGUIEnd
  Call un.UnloadStavel
FunctionEnd
