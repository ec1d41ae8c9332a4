; The Windows installer of M47QV.exe (makensis packaging/m47qv.nsi, from make package).
; It installs for the current user, so that the program can write its files beside itself.
Target amd64-unicode
Unicode true
!ifndef EXE
  !define EXE "..\build\windows\M47QV.exe"
!endif
!ifndef OUTFILE
  !define OUTFILE "..\build\windows\M47QV-setup.exe"
!endif

Name "M47QV Simulator"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\M47QV"
SetCompressor /SOLID lzma

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "M47QV"
  SetOutPath "$INSTDIR"
  File "${EXE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateDirectory "$SMPROGRAMS\M47QV Simulator"
  CreateShortcut "$SMPROGRAMS\M47QV Simulator\M47QV.lnk" "$INSTDIR\M47QV.exe"
  CreateShortcut "$SMPROGRAMS\M47QV Simulator\Uninstall.lnk" "$INSTDIR\Uninstall.exe"
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\M47QV.exe"
  Delete "$INSTDIR\Uninstall.exe"
  ; The instrument's files stay: they are the user's configuration.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\M47QV Simulator\M47QV.lnk"
  Delete "$SMPROGRAMS\M47QV Simulator\Uninstall.lnk"
  RMDir "$SMPROGRAMS\M47QV Simulator"
SectionEnd
