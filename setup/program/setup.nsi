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
!include FileFunc.nsh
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
Var DetectError      ; why Detect searched nothing, or ""
Var PortOption       ; the value of /PORT= as given
Var DetectCommand    ; the port Detect searches alone, "" for every port
Var RebootRequired   ; "1" when Windows asked for a restart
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

; /? and /HELP: the switches and the exit codes, nothing else.
!macro ShowHelpWhenAsked
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/?" $R1
  ${IfNot} ${Errors}
    StrCpy $R1 "help"
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/HELP" $R1
    ${IfNot} ${Errors}
      StrCpy $R1 "help"
    ${EndIf}
  ${EndIf}
  ${If} $R1 == "help"
    MessageBox MB_OK|MB_ICONINFORMATION "$(Help)" /SD IDOK
    SetErrorLevel 0
    Quit
  ${EndIf}
!macroend

; /PORT=3 or /PORT=COM3: only that port is searched. Checked before anything
; is done, so that a mistyped port never starts a search of every port (a
; receipt printer reads the frame's query as a reset).
Function ReadPortOption
  StrCpy $DetectCommand ""
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/PORT=" $PortOption
  ${If} ${Errors}
    Return
  ${EndIf}
  StrCpy $R1 $PortOption
  StrCpy $R2 $R1 3
  ${If} $R2 == "COM"  ; without regard to case
    StrCpy $R1 $R1 "" 3
  ${EndIf}
  ; Digits only, no leading zero: the number reads back as the same text.
  StrLen $R2 $R1
  IntOp $R3 $R1 + 0
  ${If} $R2 > 3
  ${OrIf} $R3 S!= $R1
  ${OrIf} $R3 < 1
  ${OrIf} $R3 > 256
    MessageBox MB_OK|MB_ICONSTOP "$(BadPort)" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  StrCpy $DetectCommand $R3
FunctionEnd

; The search ended without a frame or could not run: nothing is installed,
; so no program folder; the log goes to the temporary folder, where a
; silent run's caller can read why.
Function StopWithoutFrame
  ${If} $LogLastError == ""
    StrCpy $LogLastError "$(NoLogLine)"
  ${EndIf}
  StrCpy $0 "$TEMP"
  Call KeepLog
  ${If} $DetectError == "DriverBusy"
    StrCpy $0 "$(DriverBusy)"
  ${ElseIf} $DetectError == "PortList"
    StrCpy $0 "$(PortListFailed)"
  ${ElseIf} $DetectError == "BadPort"
    StrCpy $PortOption $DetectCommand
    StrCpy $0 "$(BadPort)"
  ${Else}
    StrCpy $0 "$(NoFrame)"
  ${EndIf}
  MessageBox MB_OK|MB_ICONSTOP "$0$(LogInTemp)" /SD IDOK
  !insertmacro StopSetup "" 2
FunctionEnd

Function .onInit
  !insertmacro ShowHelpWhenAsked
  !insertmacro RequireMatchingWindows
  !insertmacro RequireAdmin ""
  Call ReadPortOption

  ; The driver package goes into the folder the helper runs in.
  Call LoadStavel
  ${If} ${Errors}
    !insertmacro ShowHelperLoadFailure ""
  ${EndIf}
  StrCpy $StavelWork "$PLUGINSDIR\drivers"
  SetOutPath "$StavelWork"
  File "${DRIVER_DIR}/*.*"

  StrCpy $0 "Detect"
  StrCpy $1 $DetectCommand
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
  ReadEnvStr $DetectError "SETUP_DETECT_ERROR"

  ${If} $DetectPort == ""
  ${OrIf} $DetectFrame == ""
  ${OrIf} $DetectError != ""
    Call StopWithoutFrame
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

!define SESSION_MANAGER_KEY "SYSTEM\CurrentControlSet\Control\Session Manager"
!define PENDING_VALUE "PendingFileRenameOperations"

; The quiet removal, run in place, leaves its own file to be deleted when
; Windows next starts. An installation before that restart takes that file
; off the list, or the restart would delete the new uninstaller. (Its folders
; on the list stay: Windows does not delete a folder that holds files.)
Function KeepNewUninstaller
  ; KEY_QUERY_VALUE | KEY_SET_VALUE
  System::Call 'advapi32::RegOpenKeyExW(p 0x80000002, w "${SESSION_MANAGER_KEY}", i 0, i 3, *p .r1) i .r0'
  ${If} $0 != 0
    Return
  ${EndIf}
  StrCpy $2 0
  System::Call 'advapi32::RegQueryValueExW(p r1, w "${PENDING_VALUE}", p 0, *i .r3, p 0, *i .r2) i .r0'
  ${If} $0 = 0
  ${AndIf} $3 = 7  ; REG_MULTI_SZ
  ${AndIf} $2 > 0
    IntOp $9 $2 + 4  ; zero-filled: the list ends with its empty strings
    System::Alloc $9
    Pop $4
    System::Alloc $9
    Pop $5
    System::Call 'advapi32::RegQueryValueExW(p r1, w "${PENDING_VALUE}", p 0, p 0, p r4, *i r2) i .r0'
    StrCpy $6 0  ; bytes read
    StrCpy $7 0  ; bytes kept
    StrCpy $R3 0 ; pairs dropped
    ${DoWhile} $6 < $2
      ${IfThen} $0 != 0 ${|} ${ExitDo} ${|}
      ; A pair: source, then target ("" for a deletion).
      IntPtrOp $R0 $4 + $6
      System::Call 'kernel32::lstrlenW(p R0) i .R1'
      ${If} $R1 = 0
        ${ExitDo}
      ${EndIf}
      System::Call 'kernel32::lstrcpynW(w .R2, p R0, i ${NSIS_MAX_STRLEN})'
      IntOp $8 $R1 + 1
      IntOp $8 $8 * 2
      IntPtrOp $R4 $R0 + $8
      System::Call 'kernel32::lstrlenW(p R4) i .R5'
      IntOp $R5 $R5 + 1
      IntOp $R5 $R5 * 2
      IntOp $8 $8 + $R5  ; bytes of the pair
      ${If} $R5 = 2
      ${AndIf} $R2 == "\??\$INSTDIR\${UNINSTALLER}"
        IntOp $R3 $R3 + 1
      ${Else}
        IntPtrOp $R4 $5 + $7
        System::Call 'kernel32::RtlMoveMemory(p R4, p R0, p r8)'
        IntOp $7 $7 + $8
      ${EndIf}
      IntOp $6 $6 + $8
    ${Loop}
    ${If} $0 = 0
    ${AndIf} $R3 > 0
      ${If} $7 = 0
        System::Call 'advapi32::RegDeleteValueW(p r1, w "${PENDING_VALUE}")'
      ${Else}
        IntOp $7 $7 + 2
        System::Call 'advapi32::RegSetValueExW(p r1, w "${PENDING_VALUE}", i 0, i 7, p r5, i r7)'
      ${EndIf}
    ${EndIf}
    System::Free $4
    System::Free $5
  ${EndIf}
  System::Call 'advapi32::RegCloseKey(p r1)'
FunctionEnd

Section "Install"
  !insertmacro PackageInstallFiles
  Call KeepNewUninstaller
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "$(ProductName)"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tessarin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  ; Run in place, so that the caller waits for the removal and gets its exit
  ; code (handed over to a copy, it would end at once with 0).
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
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
  ReadEnvStr $RebootRequired "SETUP_REBOOT_REQUIRED"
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

; Windows asked for a restart for the drivers: 3010 tells a deployment tool
; so; a silent run restarts nothing, the user is asked.
!macro RestartWhenNeeded question
  ${If} $RebootRequired == "1"
    SetErrorLevel 3010  ; ERROR_SUCCESS_REBOOT_REQUIRED
    MessageBox MB_YESNO|MB_ICONQUESTION "$(${question})" /SD IDNO IDNO +2
    Reboot
  ${EndIf}
!macroend

Section "-Restart"
  !insertmacro RestartWhenNeeded RestartAfterInstall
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
  ReadEnvStr $RebootRequired "SETUP_REBOOT_REQUIRED"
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
  ; Run in place (the quiet removal), this program cannot delete its own
  ; file: it and the folders go when Windows next starts.
  Delete /REBOOTOK "$INSTDIR\${UNINSTALLER}"
  RMDir /REBOOTOK "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\*.*"
    RMDir /REBOOTOK "$INSTDIR\.."
  ${Else}
    RMDir "$INSTDIR\.."
  ${EndIf}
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

Section "-un.Restart"
  !insertmacro RestartWhenNeeded RestartAfterRemoval
SectionEnd

Function un.onGUIEnd
  Call un.UnloadStavel
FunctionEnd
