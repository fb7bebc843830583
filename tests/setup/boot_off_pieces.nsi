; Runs the uninstaller's decision on the log-on arrangement (boot_off.nsh)
; for one case: reads the Run value, the shortcut's target and the removed
; program from [case] of boot_off_case.ini beside it and writes which
; pieces go into [result]. Built by tests/setup/CMakeLists.txt with OUT_FILE,
; SETUP_PROGRAM_DIR and TARGET.
Unicode true
Target ${TARGET}
OutFile "${OUT_FILE}"
SilentInstall silent
RequestExecutionLevel user
!include LogicLib.nsh
!include "${SETUP_PROGRAM_DIR}/boot_off.nsh"
!insertmacro BootOffFunctions ""

Section
  StrCpy $0 "$EXEDIR\boot_off_case.ini"
  ReadINIStr $R5 $0 case value
  ReadINIStr $R6 $0 case link
  ReadINIStr $R7 $0 case program
  Call BootOffPieces
  WriteINIStr $0 result value $R8
  WriteINIStr $0 result link $R9
SectionEnd
