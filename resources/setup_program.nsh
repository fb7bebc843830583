; Texts of the setup program, English and German. Some carry the setup
; program's variables, filled in where the text is shown:
; $DetectPort, $DetectFrame, $0 (frame kind), $1 (driver line), $LogLastError, $INSTDIR, $TEMP, $FilesNotWritten,
; $PortOption.

LangString ProductName ${LANG_ENGLISH} "VARNO touch driver package"
LangString ProductName ${LANG_GERMAN} "VARNO Touch-Treiberpaket"

LangString NeedAdmin ${LANG_ENGLISH} "Setup needs administrator rights. Please log on as an administrator and run it again."
LangString NeedAdmin ${LANG_GERMAN} "Das Setup braucht Administratorrechte. Bitte melden Sie sich als Administrator an und starten Sie es erneut."

LangString Needs64BitSetup ${LANG_ENGLISH} "This is the setup for 32-bit Windows, and this Windows is 64-bit. Nothing was installed.$\r$\n$\r$\nRun Varno-Setup-64bit.exe instead."
LangString Needs64BitSetup ${LANG_GERMAN} "Dies ist das Setup für 32-Bit-Windows, dieses Windows ist aber 64-Bit. Es wurde nichts installiert.$\r$\n$\r$\nStarten Sie stattdessen Varno-Setup-64bit.exe."

LangString HelperNotLoaded ${LANG_ENGLISH} "Setup cannot load its installation helper. Nothing was installed or removed."
LangString HelperNotLoaded ${LANG_GERMAN} "Das Setup kann seine Installationshilfe nicht laden. Es wurde nichts installiert oder entfernt."


; The search ended without a frame, or could not run; the log's last error
; and where the log is follow each of these.
LangString NoFrame ${LANG_ENGLISH} "No touch frame was found on the serial ports. Nothing was installed.$\r$\n$\r$\nConnect the touch frame and run setup again."
LangString NoFrame ${LANG_GERMAN} "An den seriellen Schnittstellen wurde kein Touchrahmen gefunden. Es wurde nichts installiert.$\r$\n$\r$\nSchließen Sie den Touchrahmen an und starten Sie das Setup erneut."
LangString DriverBusy ${LANG_ENGLISH} "Another program is using the touch driver, so setup could not search the serial ports for the touch frame. Nothing was installed.$\r$\n$\r$\nClose that program (also the Control Panel's touch settings) and run setup again."
LangString DriverBusy ${LANG_GERMAN} "Ein anderes Programm verwendet den Touchtreiber, daher konnte das Setup die seriellen Schnittstellen nicht nach dem Touchrahmen durchsuchen. Es wurde nichts installiert.$\r$\n$\r$\nSchließen Sie dieses Programm (auch die Touch-Einstellungen der Systemsteuerung) und starten Sie das Setup erneut."
LangString PortListFailed ${LANG_ENGLISH} "Setup could not list the serial ports, so it could not search them for the touch frame. Nothing was installed.$\r$\n$\r$\nRun setup again; if this happens again, restart Windows first."
LangString PortListFailed ${LANG_GERMAN} "Das Setup konnte die seriellen Schnittstellen nicht auflisten und daher nicht nach dem Touchrahmen durchsuchen. Es wurde nichts installiert.$\r$\n$\r$\nStarten Sie das Setup erneut; tritt der Fehler wieder auf, starten Sie vorher Windows neu."
LangString LogInTemp ${LANG_ENGLISH} "$\r$\n$\r$\nLast error in the log:$\r$\n$LogLastError$\r$\n$\r$\nThe log is in $TEMP."
LangString LogInTemp ${LANG_GERMAN} "$\r$\n$\r$\nLetzter Fehler im Protokoll:$\r$\n$LogLastError$\r$\n$\r$\nDas Protokoll liegt in $TEMP."

LangString BadPort ${LANG_ENGLISH} "/PORT= needs the number of a COM port from 1 to 256, such as /PORT=3 or /PORT=COM3, not $\"$PortOption$\". Nothing was installed."
LangString BadPort ${LANG_GERMAN} "/PORT= braucht die Nummer einer COM-Schnittstelle von 1 bis 256, etwa /PORT=3 oder /PORT=COM3, nicht $\"$PortOption$\". Es wurde nichts installiert."

LangString Help ${LANG_ENGLISH} "${SETUP_NAME} [/S] [/PORT=n] [/D=folder]$\r$\n$\r$\n/S$\tinstall without any window$\r$\n/PORT=n$\tlook for the touch frame on COMn only (/PORT=3 or /PORT=COM3); without it every serial port is searched$\r$\n/D=folder$\tthe program folder; last on the line, without quotes$\r$\n$\r$\nExit codes:$\r$\n0$\tinstalled$\r$\n1$\tcancelled by the user$\r$\n2$\tnot installed: no touch frame found, or a failure (the log says why)$\r$\n216$\tthe 32-bit setup on 64-bit Windows$\r$\n740$\tadministrator rights needed$\r$\n3010$\tinstalled; Windows must restart before touch works"
LangString Help ${LANG_GERMAN} "${SETUP_NAME} [/S] [/PORT=n] [/D=Ordner]$\r$\n$\r$\n/S$\tohne Fenster installieren$\r$\n/PORT=n$\tden Touchrahmen nur an COMn suchen (/PORT=3 oder /PORT=COM3); ohne diese Angabe werden alle seriellen Schnittstellen durchsucht$\r$\n/D=Ordner$\tder Programmordner; als Letztes, ohne Anführungszeichen$\r$\n$\r$\nExitcodes:$\r$\n0$\tinstalliert$\r$\n1$\tvom Benutzer abgebrochen$\r$\n2$\tnicht installiert: kein Touchrahmen gefunden oder ein Fehler (das Protokoll nennt den Grund)$\r$\n216$\tdas 32-Bit-Setup auf 64-Bit-Windows$\r$\n740$\tAdministratorrechte nötig$\r$\n3010$\tinstalliert; Windows muss neu starten, bevor Touch funktioniert"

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

; Windows asked for a restart during the driver installation or removal.
LangString RestartAfterInstall ${LANG_ENGLISH} "The touch drivers are installed. Windows must restart before touch works.$\r$\n$\r$\nRestart now?"
LangString RestartAfterInstall ${LANG_GERMAN} "Die Touchtreiber sind installiert. Windows muss neu starten, bevor Touch funktioniert.$\r$\n$\r$\nJetzt neu starten?"
LangString RestartAfterRemoval ${LANG_ENGLISH} "The touch drivers are removed. Windows must restart to finish their removal.$\r$\n$\r$\nRestart now?"
LangString RestartAfterRemoval ${LANG_GERMAN} "Die Touchtreiber sind entfernt. Windows muss neu starten, um das Entfernen abzuschließen.$\r$\n$\r$\nJetzt neu starten?"
