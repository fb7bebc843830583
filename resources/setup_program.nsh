; Texts of the setup program, English and German. Some carry the setup
; program's variables, filled in where the text is shown:
; $DetectPort, $DetectFrame, $0 (frame kind), $1 (driver line), $LogLastError, $INSTDIR, $TEMP, $FilesNotWritten.

LangString ProductName ${LANG_ENGLISH} "VARNO touch driver package"
LangString ProductName ${LANG_GERMAN} "VARNO Touch-Treiberpaket"

LangString NeedAdmin ${LANG_ENGLISH} "Setup needs administrator rights. Please log on as an administrator and run it again."
LangString NeedAdmin ${LANG_GERMAN} "Das Setup braucht Administratorrechte. Bitte melden Sie sich als Administrator an und starten Sie es erneut."

LangString Needs64BitSetup ${LANG_ENGLISH} "This is the setup for 32-bit Windows, and this Windows is 64-bit. Nothing was installed.$\r$\n$\r$\nRun Varno-Setup-64bit.exe instead."
LangString Needs64BitSetup ${LANG_GERMAN} "Dies ist das Setup für 32-Bit-Windows, dieses Windows ist aber 64-Bit. Es wurde nichts installiert.$\r$\n$\r$\nStarten Sie stattdessen Varno-Setup-64bit.exe."

LangString HelperNotLoaded ${LANG_ENGLISH} "Setup cannot load its installation helper. Nothing was installed or removed."
LangString HelperNotLoaded ${LANG_GERMAN} "Das Setup kann seine Installationshilfe nicht laden. Es wurde nichts installiert oder entfernt."


LangString NoFrame ${LANG_ENGLISH} "No touch frame was found on the serial ports. Nothing was installed.$\r$\n$\r$\nConnect the touch frame and run setup again.$\r$\n$\r$\nLast error in the log:$\r$\n$LogLastError$\r$\n$\r$\nThe log is in $TEMP."
LangString NoFrame ${LANG_GERMAN} "An den seriellen Schnittstellen wurde kein Touchrahmen gefunden. Es wurde nichts installiert.$\r$\n$\r$\nSchließen Sie den Touchrahmen an und starten Sie das Setup erneut.$\r$\n$\r$\nLetzter Fehler im Protokoll:$\r$\n$LogLastError$\r$\n$\r$\nDas Protokoll liegt in $TEMP."

LangString NoLogLine ${LANG_ENGLISH} "(the installation helper wrote no log)"
LangString NoLogLine ${LANG_GERMAN} "(die Installationshilfe hat kein Protokoll geschrieben)"

LangString Infrared ${LANG_ENGLISH} "infrared"
LangString Infrared ${LANG_GERMAN} "Infrarot"
LangString Resistive ${LANG_ENGLISH} "resistive"
LangString Resistive ${LANG_GERMAN} "resistiv"

LangString DriverRunning ${LANG_ENGLISH} "Touch driver running now: version $DetectDriver."
LangString DriverRunning ${LANG_GERMAN} "Laufender Touchtreiber: Version $DetectDriver."
LangString NoDriverRunning ${LANG_ENGLISH} "No touch driver is running yet."
LangString NoDriverRunning ${LANG_GERMAN} "Es läuft noch kein Touchtreiber."

LangString FrameFound ${LANG_ENGLISH} "Touch frame found on COM$DetectPort: type $DetectFrame ($0).$\r$\n$1$\r$\n$\r$\nInstall the touch driver package now?"
LangString FrameFound ${LANG_GERMAN} "Touchrahmen an COM$DetectPort gefunden: Typ $DetectFrame ($0).$\r$\n$1$\r$\n$\r$\nDas Touch-Treiberpaket jetzt installieren?"

LangString FilesNotWritten ${LANG_ENGLISH} "Setup could not write these files:$FilesNotWritten$\r$\n$\r$\nA program of the package may still be running: close it (and the Control Panel) and run setup again. The touch drivers were not installed."
LangString FilesNotWritten ${LANG_GERMAN} "Das Setup konnte diese Dateien nicht schreiben:$FilesNotWritten$\r$\n$\r$\nVielleicht läuft noch ein Programm des Pakets: Schließen Sie es (und die Systemsteuerung) und starten Sie das Setup erneut. Die Touchtreiber wurden nicht installiert."

LangString InstallingDriver ${LANG_ENGLISH} "Installing the touch drivers..."
LangString InstallingDriver ${LANG_GERMAN} "Die Touchtreiber werden installiert..."
LangString DriverInstalled ${LANG_ENGLISH} "The touch drivers are installed."
LangString DriverInstalled ${LANG_GERMAN} "Die Touchtreiber sind installiert."

LangString DriverFailed ${LANG_ENGLISH} "The touch drivers could not be installed.$\r$\n$\r$\nLast error in the log:$\r$\n$LogLastError$\r$\n$\r$\nThe log is in $INSTDIR."
LangString DriverFailed ${LANG_GERMAN} "Die Touchtreiber konnten nicht installiert werden.$\r$\n$\r$\nLetzter Fehler im Protokoll:$\r$\n$LogLastError$\r$\n$\r$\nDas Protokoll liegt in $INSTDIR."

LangString RemovingDriver ${LANG_ENGLISH} "Removing the touch drivers..."
LangString RemovingDriver ${LANG_GERMAN} "Die Touchtreiber werden entfernt..."
LangString DriverRemovalFailed ${LANG_ENGLISH} "The touch drivers could not be removed; the files stay installed.$\r$\n$\r$\nLast error in the log:$\r$\n$LogLastError$\r$\n$\r$\nThe log is in $INSTDIR."
LangString DriverRemovalFailed ${LANG_GERMAN} "Die Touchtreiber konnten nicht entfernt werden; die Dateien bleiben installiert.$\r$\n$\r$\nLetzter Fehler im Protokoll:$\r$\n$LogLastError$\r$\n$\r$\nDas Protokoll liegt in $INSTDIR."
