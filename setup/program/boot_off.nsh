; Which pieces of the log-on "touch off" arrangement belong to a Moxtel.exe
; that is removed: the Run value "Dectivate Touch" ("<program>" off) and the
; common Startup shortcut. Both compare their program with the removed one
; the same way: each path in its long form (a short 8.3 spelling, which the
; value holds when the tool was started through one, names the same file),
; without regard to case. Both go or neither: when one points at another
; program, the other stays too, since the value alone would keep touch off
; at every log-on with nothing that switches it on again.
; Needs LogicLib. The paths must exist for their long form (the files are
; still there when the uninstaller decides).

!macro BootOffFunctions UN
; $R0: a path; into $R0 its long form, as it was when that cannot be had.
Function ${UN}BootOffLongPath
  Push $R1
  Push $R2
  System::Call 'kernel32::GetLongPathNameW(w R0, w .R1, i ${NSIS_MAX_STRLEN}) i .R2'
  ${If} $R2 > 0
  ${AndIf} $R2 < ${NSIS_MAX_STRLEN}
    StrCpy $R0 $R1
  ${EndIf}
  Pop $R2
  Pop $R1
FunctionEnd

; $R0: a Run value; into $R0 the program it starts with exactly " off"
; after the quoted path, "" when it is not of that form.
Function ${UN}BootOffValueProgram
  Push $R1
  Push $R2
  StrCpy $R1 $R0 1
  ${If} $R1 != '"'
    StrCpy $R0 ""
  ${Else}
    StrCpy $R2 1
    ${Do}
      StrCpy $R1 $R0 1 $R2
      ${IfThen} $R1 == "" ${|} ${ExitDo} ${|}
      ${IfThen} $R1 == '"' ${|} ${ExitDo} ${|}
      IntOp $R2 $R2 + 1
    ${Loop}
    IntOp $R1 $R2 + 1
    StrCpy $R1 $R0 "" $R1
    ${If} $R2 < 2
    ${OrIf} $R1 S!= " off"
      StrCpy $R0 ""
    ${Else}
      IntOp $R2 $R2 - 1
      StrCpy $R0 $R0 $R2 1
    ${EndIf}
  ${EndIf}
  Pop $R2
  Pop $R1
FunctionEnd

; $R5: the Run value ("" none), $R6: the shortcut's target ("" no shortcut),
; $R7: the removed Moxtel.exe. Into $R8 and $R9: 1 when the value and the
; shortcut go, else 0.
Function ${UN}BootOffPieces
  Push $R0
  Push $R1
  StrCpy $R0 $R7
  Call ${UN}BootOffLongPath
  StrCpy $R1 $R0
  ; 1: ours, 0: none, 2: another program's
  StrCpy $R8 0
  ${If} $R5 != ""
    StrCpy $R0 $R5
    Call ${UN}BootOffValueProgram
    StrCpy $R8 2
    ${If} $R0 != ""
      Call ${UN}BootOffLongPath
      ${IfThen} $R0 == $R1 ${|} StrCpy $R8 1 ${|}
    ${EndIf}
  ${EndIf}
  StrCpy $R9 0
  ${If} $R6 != ""
    StrCpy $R0 $R6
    Call ${UN}BootOffLongPath
    StrCpy $R9 2
    ${IfThen} $R0 == $R1 ${|} StrCpy $R9 1 ${|}
  ${EndIf}
  ${If} $R8 = 2
  ${OrIf} $R9 = 2
    StrCpy $R8 0
    StrCpy $R9 0
  ${EndIf}
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
