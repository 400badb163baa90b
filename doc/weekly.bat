@echo off
rem The weekly update of talverin, for the Task Scheduler. FOLDER is where
rem talverin.cfg lies and the tosser and the BBS run; TALVERIN is the folder
rem of talverin.exe. What the run says goes to weekly.log beside it, each
rem run under its date.
set FOLDER=C:\max
set TALVERIN=C:\talverin

cd /d "%FOLDER%"
if errorlevel 1 exit /b 1
echo ===== %DATE% %TIME% >> "%TALVERIN%\weekly.log"
"%TALVERIN%\talverin.exe" --update --quiet talverin.cfg >> "%TALVERIN%\weekly.log" 2>&1
exit /b %ERRORLEVEL%
