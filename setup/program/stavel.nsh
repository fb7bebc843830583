; Calling the installation helper and reading its log. The helper shows
; nothing: what Detect found comes back in this process's environment, how
; a call went only in the dated log it writes into the current directory.
; Every call runs in one work folder of the temporary folder, so the log
; there holds this run's lines only; KeepLog appends them to the log kept
; beside the installed files.

Var StavelLib     ; module handle of the helper, 0 when not loaded
Var StavelWork    ; the helper's current directory
Var LogSeen       ; log lines already looked at by ScanLog
Var LogLines      ; lines the latest call added
Var LogLastError  ; last ERROR line among them, or ""

!define LOG_PATTERN "StavelLog*.txt"
; "dd.mm.yyyy hh:mm:ss: " comes before the level of every line.
!define LOG_STAMP_LENGTH 21
; ... and "ERROR: " before the tag.
!define LOG_TAG_OFFSET 28

!macro StavelFunctions un

; Unpacks the helper into its own temporary folder and loads it from there.
; Leaves the error flag set when it cannot be loaded.
Function ${un}LoadStavel
  ClearErrors
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "${HELPER_DIR}/${PACKAGE_HELPER}"
  StrCpy $LogSeen 0
  System::Call 'kernel32::LoadLibraryExW(w "$PLUGINSDIR\${PACKAGE_HELPER}", p 0, i 8) p .r0'
  StrCpy $StavelLib $0
  ${If} $StavelLib == 0
    SetErrors
  ${EndIf}
FunctionEnd

; Frees the helper and leaves its work folder, so that the temporary folder can go.
Function ${un}UnloadStavel
  SetOutPath "$TEMP"
  ${If} $StavelLib != 0
  ${AndIf} $StavelLib != ""
    System::Call 'kernel32::FreeLibrary(p $StavelLib)'
    StrCpy $StavelLib 0
  ${EndIf}
FunctionEnd

; Calls an entry point the way rundll32 would: window, instance, ANSI
; command line, show command. In: $0 export name, $1 command line. Leaves
; the error flag set when the helper lacks the entry point. What the helper
; reports besides Detect's findings is emptied first: a value this process
; inherited, or one of an earlier call, is never read as this call's.
Function ${un}CallStavel
  SetOutPath "$StavelWork"
  System::Call 'kernel32::SetEnvironmentVariableW(w "SETUP_DETECT_ERROR", p 0)'
  System::Call 'kernel32::SetEnvironmentVariableW(w "SETUP_REBOOT_REQUIRED", p 0)'
  ClearErrors
  System::Call 'kernel32::GetProcAddress(p $StavelLib, m r0) p .r2'
  ${If} $2 == 0
    SetErrors
  ${Else}
    System::Call '::$2(p $HWNDPARENT, p 0, m r1, i 1)'
  ${EndIf}
FunctionEnd

; Looks at the lines the latest call added to the log: sets $LogLines and
; $LogLastError. An ERROR line whose tag and text equal $3 does not count.
Function ${un}ScanLog
  StrCpy $LogLines 0
  StrCpy $LogLastError ""
  StrCpy $4 0  ; lines read
  FindFirst $5 $6 "$StavelWork\${LOG_PATTERN}"
  ${DoWhile} $6 != ""
    ClearErrors
    FileOpen $7 "$StavelWork\$6" r
    ${IfNot} ${Errors}
      ${Do}
        ClearErrors
        FileRead $7 $8
        ${If} ${Errors}
          ${ExitDo}
        ${EndIf}
        IntOp $4 $4 + 1
        ${If} $4 > $LogSeen
          IntOp $LogLines $LogLines + 1
          Push $8
          Call ${un}TrimLineEnd
          Pop $8
          StrCpy $9 $8 5 ${LOG_STAMP_LENGTH}
          StrCpy $R0 $8 "" ${LOG_TAG_OFFSET}
          ${If} $9 == "ERROR"
          ${AndIf} $R0 != $3
            StrCpy $LogLastError $8
          ${EndIf}
        ${EndIf}
      ${Loop}
      FileClose $7
    ${EndIf}
    FindNext $5 $6
  ${Loop}
  FindClose $5
  StrCpy $LogSeen $4
FunctionEnd

Function ${un}TrimLineEnd
  Exch $0
  Push $1
  ${Do}
    StrCpy $1 $0 1 -1
    ${If} $1 != "$\r"
    ${AndIf} $1 != "$\n"
      ${ExitDo}
    ${EndIf}
    StrCpy $0 $0 -1
  ${Loop}
  Pop $1
  Exch $0
FunctionEnd

; Appends the work folder's log files to those of the same name in $0 and
; removes them from the work folder.
Function ${un}KeepLog
  CreateDirectory "$0"
  FindFirst $5 $6 "$StavelWork\${LOG_PATTERN}"
  ${DoWhile} $6 != ""
    ClearErrors
    FileOpen $7 "$StavelWork\$6" r
    FileOpen $8 "$0\$6" a
    ${IfNot} ${Errors}
      FileSeek $8 0 END
      ${Do}
        ClearErrors
        FileReadByte $7 $9
        ${If} ${Errors}
          ${ExitDo}
        ${EndIf}
        FileWriteByte $8 $9
      ${Loop}
    ${EndIf}
    FileClose $7
    FileClose $8
    Delete "$StavelWork\$6"
    FindNext $5 $6
  ${Loop}
  FindClose $5
  StrCpy $LogSeen 0
FunctionEnd

!macroend

!insertmacro StavelFunctions ""
!insertmacro StavelFunctions "un."
