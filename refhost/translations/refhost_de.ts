<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandLine</name>
    <message>
        <source>The reference host of the presets bar.</source>
        <translation>Der Referenz-Host der Voreinstellungsleiste.</translation>
    </message>
    <message>
        <source>Keep the library and preferences in DIR.</source>
        <translation>Bibliothek und Einstellungen in VERZEICHNIS ablegen.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>VERZEICHNIS</translation>
    </message>
    <message>
        <source>Language of the host&apos;s and the bar&apos;s texts (for example de).</source>
        <translation>Sprache der Texte des Hosts und der Leiste (zum Beispiel de).</translation>
    </message>
    <message>
        <source>LANGUAGE</source>
        <translation>SPRACHE</translation>
    </message>
    <message>
        <source>Load the modules from DIR (default: beside the host).</source>
        <translation>Die Module aus VERZEICHNIS laden (Vorgabe: neben dem Host).</translation>
    </message>
    <message>
        <source>Run ACTION after startup (repeatable).</source>
        <translation>AKTION nach dem Start ausführen (wiederholbar).</translation>
    </message>
    <message>
        <source>ACTION</source>
        <translation>AKTION</translation>
    </message>
    <message>
        <source>Quit after the script.</source>
        <translation>Nach dem Skript beenden.</translation>
    </message>
    <message>
        <source>After the script, save a PNG of the windows to FILE and quit.</source>
        <translation>Nach dem Skript ein PNG-Bild der Fenster in DATEI speichern und beenden.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <source>Media files or addresses to play, playlists to import.</source>
        <translation>Mediendateien oder Adressen zum Abspielen, Wiedergabelisten zum Importieren.</translation>
    </message>
    <message>
        <source>[FILE|URL...]</source>
        <translation>[DATEI|URL...]</translation>
    </message>
    <message>
        <source>Script actions (--script ACTION):</source>
        <translation>Skriptaktionen (--script AKTION):</translation>
    </message>
</context>
<context>
    <name>FolderEditing</name>
    <message>
        <source>There is no folder named &quot;%1&quot; in the library.</source>
        <translation>In der Bibliothek gibt es keinen Ordner namens „%1“.</translation>
    </message>
</context>
<context>
    <name>HostApplication</name>
    <message>
        <source>The preset library %1 cannot be opened.

%2</source>
        <translation>Die Voreinstellungsbibliothek %1 kann nicht geöffnet werden.

%2</translation>
    </message>
    <message>
        <source>Reference Host</source>
        <translation>Referenz-Host</translation>
    </message>
    <message>
        <source>The preset library is read-only: changes to presets cannot be saved.</source>
        <translation>Die Voreinstellungsbibliothek ist schreibgeschützt: Änderungen an Voreinstellungen können nicht gespeichert werden.</translation>
    </message>
    <message>
        <source>The presets bar is not available: %1</source>
        <translation>Die Voreinstellungsleiste ist nicht verfügbar: %1</translation>
    </message>
    <message>
        <source>The presets bar could not float.</source>
        <translation>Die Voreinstellungsleiste konnte nicht abgedockt werden.</translation>
    </message>
    <message>
        <source>The presets bar floats.</source>
        <translation>Die Voreinstellungsleiste ist abgedockt.</translation>
    </message>
    <message>
        <source>The presets bar is docked.</source>
        <translation>Die Voreinstellungsleiste ist angedockt.</translation>
    </message>
    <message numerus="yes">
        <source>%n preset(s) added to &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n Voreinstellung zu „%1“ hinzugefügt.</numerusform>
            <numerusform>%n Voreinstellungen zu „%1“ hinzugefügt.</numerusform>
        </translation>
    </message>
    <message>
        <source>(preset)</source>
        <translation>(Voreinstellung)</translation>
    </message>
    <message numerus="yes">
        <source>%n preset(s) imported into &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n Voreinstellung nach „%1“ importiert.</numerusform>
            <numerusform>%n Voreinstellungen nach „%1“ importiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Another program changed the library: %1 read again.</source>
        <translation>Ein anderes Programm hat die Bibliothek geändert: %1 neu gelesen.</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation>&amp;Rückgängig: %1</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation>&amp;Wiederholen: %1</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
</context>
<context>
    <name>HostDialogs</name>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Folder &amp;name:</source>
        <translation>Ordner&amp;name:</translation>
    </message>
    <message>
        <source>Add To Presets</source>
        <translation>Zu Voreinstellungen hinzufügen</translation>
    </message>
    <message>
        <source>Edit Preset</source>
        <translation>Voreinstellung bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Name:</translation>
    </message>
    <message>
        <source>&amp;Folder:</source>
        <translation>&amp;Ordner:</translation>
    </message>
    <message>
        <source>&amp;Location:</source>
        <translation>&amp;Adresse:</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Export Playlist</source>
        <translation>Wiedergabeliste exportieren</translation>
    </message>
    <message>
        <source>Scan a Directory into &quot;%1&quot;</source>
        <translation>Verzeichnis in „%1“ einlesen</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>Open Location</source>
        <translation>Adresse öffnen</translation>
    </message>
    <message>
        <source>&amp;Title:</source>
        <translation>&amp;Titel:</translation>
    </message>
    <message>
        <source>Rename Folder</source>
        <translation>Ordner umbenennen</translation>
    </message>
    <message>
        <source>Rename the folder &quot;%1&quot; to:</source>
        <translation>Den Ordner „%1“ umbenennen in:</translation>
    </message>
    <message>
        <source>New &amp;name:</source>
        <translation>Neuer &amp;Name:</translation>
    </message>
    <message>
        <source>Import Playlist</source>
        <translation>Wiedergabeliste importieren</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Into the &amp;folder:</source>
        <translation>In den &amp;Ordner:</translation>
    </message>
    <message numerus="yes">
        <source>The folder &quot;%1&quot; already holds %n of these location(s):</source>
        <translation>
            <numerusform>Der Ordner „%1“ enthält %n dieser Adressen bereits:</numerusform>
            <numerusform>Der Ordner „%1“ enthält %n dieser Adressen bereits:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weitere</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Duplicate Presets</source>
        <translation>Doppelte Voreinstellungen</translation>
    </message>
    <message numerus="yes">
        <source>&amp;Skip Them</source>
        <translation>
            <numerusform>&amp;Überspringen</numerusform>
            <numerusform>&amp;Überspringen</numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Add Anyway</source>
        <translation>Trotzdem &amp;hinzufügen</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; already holds a place of this clip:
%2</source>
        <translation>Der Ordner „%1“ enthält schon eine Stelle dieses Clips:
%2</translation>
    </message>
    <message>
        <source>Saved Place</source>
        <translation>Gespeicherte Stelle</translation>
    </message>
    <message>
        <source>&amp;Replace Its Place</source>
        <translation>Seine Stelle &amp;ersetzen</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>Ü&amp;berspringen</translation>
    </message>
    <message>
        <source>Look into &amp;subfolders</source>
        <translation>&amp;Unterordner einbeziehen</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Reference Host</source>
        <translation>Referenz-Host</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Open &amp;Location...</source>
        <translation>&amp;Adresse öffnen...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>Presets &amp;Bar</source>
        <translation>&amp;Voreinstellungsleiste</translation>
    </message>
    <message>
        <source>&amp;Float Presets Bar</source>
        <translation>Voreinstellungsleiste &amp;abdocken</translation>
    </message>
    <message>
        <source>&amp;Dock Presets Bar</source>
        <translation>Voreinstellungsleiste an&amp;docken</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <comment>menu</comment>
        <translation>&amp;Wiedergabe</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <comment>command</comment>
        <translation>&amp;Wiedergeben</translation>
    </message>
    <message>
        <source>P&amp;ause</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Stopp</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>Play</source>
        <comment>button</comment>
        <translation>Wiedergeben</translation>
    </message>
    <message>
        <source>Pause</source>
        <comment>button</comment>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>button</comment>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Verbindung wird hergestellt</translation>
    </message>
    <message>
        <source>Buffering</source>
        <translation>Puffern</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Wiedergabe läuft</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Geschlossen</translation>
    </message>
    <message>
        <source>Nothing playing</source>
        <translation>Keine Wiedergabe</translation>
    </message>
    <message>
        <source>&amp;Import Playlist...</source>
        <translation>Wiedergabeliste &amp;importieren...</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
</context>
<context>
    <name>ModuleLoader</name>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>a module is loaded already</source>
        <translation>es ist bereits ein Modul geladen</translation>
    </message>
    <message>
        <source>no language pack named &quot;%1&quot;</source>
        <translation>kein Sprachpaket namens „%1“</translation>
    </message>
    <message>
        <source>%1 failed with 0x%2</source>
        <translation>%1 ist mit 0x%2 fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>OrganizeCommand</name>
    <message>
        <source>Move “%1”</source>
        <translation>„%1“ verschieben</translation>
    </message>
    <message>
        <source>Delete “%1”</source>
        <translation>„%1“ löschen</translation>
    </message>
    <message>
        <source>Rename “%1”</source>
        <translation>„%1“ umbenennen</translation>
    </message>
    <message numerus="yes">
        <source>Delete %n preset(s)</source>
        <translation>
            <numerusform>%n Voreinstellung löschen</numerusform>
            <numerusform>%n Voreinstellungen löschen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n preset(s)</source>
        <translation>
            <numerusform>%n Voreinstellung verschieben</numerusform>
            <numerusform>%n Voreinstellungen verschieben</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OrganizeDialog</name>
    <message>
        <source>Organize Presets</source>
        <translation>Voreinstellungen verwalten</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Location</source>
        <translation>Adresse</translation>
    </message>
    <message>
        <source>New name</source>
        <translation>Neuer Name</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Find presets by name or location</source>
        <translation>Voreinstellungen nach Name oder Adresse suchen</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Move &amp;up</source>
        <translation>Nach &amp;oben</translation>
    </message>
    <message>
        <source>Alt+Up</source>
        <translation>Alt+Pfeil nach oben</translation>
    </message>
    <message>
        <source>Move do&amp;wn</source>
        <translation>Nach un&amp;ten</translation>
    </message>
    <message>
        <source>Alt+Down</source>
        <translation>Alt+Pfeil nach unten</translation>
    </message>
    <message>
        <source>&amp;Move to:</source>
        <translation>&amp;Verschieben nach:</translation>
    </message>
    <message>
        <source>U&amp;ndo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation>&amp;Abspielen</translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation>&amp;Bearbeiten...</translation>
    </message>
    <message>
        <source>Found: %1 (the first %2 are listed)</source>
        <translation>Gefunden: %1 (die ersten %2 sind aufgeführt)</translation>
    </message>
    <message>
        <source>Found: %1</source>
        <translation>Gefunden: %1</translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation>&amp;Importieren...</translation>
    </message>
    <message>
        <source>Add the entries of a playlist file to a folder</source>
        <translation>Die Einträge einer Wiedergabeliste zu einem Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Take back the last change to the library (Ctrl+Z)</source>
        <translation>Die letzte Änderung der Bibliothek zurücknehmen (Strg+Z)</translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Make the change taken back again (Ctrl+Shift+Z)</source>
        <translation>Die zurückgenommene Änderung wieder vornehmen (Strg+Umschalt+Z)</translation>
    </message>
    <message>
        <source>E&amp;xport...</source>
        <translation>E&amp;xportieren...</translation>
    </message>
    <message>
        <source>Write the picked presets, or the picked folder, to a playlist file</source>
        <translation>Die gewählten Voreinstellungen oder den gewählten Ordner in eine Wiedergabeliste schreiben</translation>
    </message>
    <message>
        <source>Undo %1 (Ctrl+Z)</source>
        <translation>Rückgängig: %1 (Strg+Z)</translation>
    </message>
    <message>
        <source>Redo %1 (Ctrl+Shift+Z)</source>
        <translation>Wiederholen: %1 (Strg+Umschalt+Z)</translation>
    </message>
</context>
<context>
    <name>PanelArea</name>
    <message>
        <source>The presets bar floats in its own window (View &gt; Dock).</source>
        <translation>Die Voreinstellungsleiste schwebt in einem eigenen Fenster (Ansicht &gt; Voreinstellungsleiste andocken).</translation>
    </message>
</context>
<context>
    <name>PlaybackEngine</name>
    <message>
        <source>The playback engine could not be started.</source>
        <translation>Die Wiedergabe-Engine konnte nicht gestartet werden.</translation>
    </message>
    <message>
        <source>The engine refused the location.</source>
        <translation>Die Engine hat den Ort abgelehnt.</translation>
    </message>
    <message>
        <source>Played to the end.</source>
        <translation>Bis zum Ende abgespielt.</translation>
    </message>
    <message>
        <source>The stream ended.</source>
        <translation>Der Stream ist zu Ende.</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Die Datei existiert nicht.</translation>
    </message>
    <message>
        <source>The server refused the connection.</source>
        <translation>Der Server hat die Verbindung abgelehnt.</translation>
    </message>
    <message>
        <source>The server has no such stream.</source>
        <translation>Der Server hat keinen solchen Stream.</translation>
    </message>
    <message>
        <source>The clip holds nothing that can be played.</source>
        <translation>Der Clip enthält nichts, was sich abspielen lässt.</translation>
    </message>
    <message>
        <source>The audio output could not be opened.</source>
        <translation>Die Audioausgabe konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The clip could not be played.</source>
        <translation>Der Clip konnte nicht abgespielt werden.</translation>
    </message>
    <message>
        <source>The clip could not be played: %1</source>
        <translation>Der Clip konnte nicht abgespielt werden: %1</translation>
    </message>
</context>
<context>
    <name>Playlist</name>
    <message>
        <source>PLS playlist (*.pls)</source>
        <translation>PLS-Wiedergabeliste (*.pls)</translation>
    </message>
    <message>
        <source>XSPF playlist (*.xspf)</source>
        <translation>XSPF-Wiedergabeliste (*.xspf)</translation>
    </message>
    <message>
        <source>M3U8 playlist (*.m3u8)</source>
        <translation>M3U8-Wiedergabeliste (*.m3u8)</translation>
    </message>
    <message>
        <source>Playlists (*.m3u8 *.m3u *.pls *.xspf)</source>
        <translation>Wiedergabelisten (*.m3u8 *.m3u *.pls *.xspf)</translation>
    </message>
    <message>
        <source>M3U playlist (*.m3u)</source>
        <translation>M3U-Wiedergabeliste (*.m3u)</translation>
    </message>
    <message>
        <source>The playlist holds no entries.</source>
        <translation>Die Wiedergabeliste enthält keine Einträge.</translation>
    </message>
    <message>
        <source>The playlist holds no entries that can be read.</source>
        <translation>Die Wiedergabeliste enthält keine lesbaren Einträge.</translation>
    </message>
    <message>
        <source>The file is not a PLS playlist: it has no [playlist] section.</source>
        <translation>Die Datei ist keine PLS-Wiedergabeliste: Ihr fehlt der Abschnitt [playlist].</translation>
    </message>
    <message>
        <source>The playlist declares a document type, which an XSPF playlist never does; it was not read.</source>
        <translation>Die Wiedergabeliste gibt einen Dokumenttyp an, was eine XSPF-Wiedergabeliste nie tut; sie wurde nicht gelesen.</translation>
    </message>
    <message>
        <source>The file is XML but not an XSPF playlist.</source>
        <translation>Die Datei ist XML, aber keine XSPF-Wiedergabeliste.</translation>
    </message>
    <message>
        <source>The file could not be read as an XSPF playlist (line %1): %2</source>
        <translation>Die Datei konnte nicht als XSPF-Wiedergabeliste gelesen werden (Zeile %1): %2</translation>
    </message>
    <message>
        <source>The playlist is damaged at line %1: %2</source>
        <translation>Die Wiedergabeliste ist in Zeile %1 beschädigt: %2</translation>
    </message>
    <message>
        <source>The playlist could not be opened: %1</source>
        <translation>Die Wiedergabeliste konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>The file is larger than %1 MB; it is not read as a playlist.</source>
        <translation>Die Datei ist größer als %1 MB; sie wird nicht als Wiedergabeliste gelesen.</translation>
    </message>
    <message>
        <source>The playlist is empty.</source>
        <translation>Die Wiedergabeliste ist leer.</translation>
    </message>
    <message>
        <source>The file is not a playlist: it holds binary data.</source>
        <translation>Die Datei ist keine Wiedergabeliste: Sie enthält Binärdaten.</translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) longer than %1 characters left out.</source>
        <translation>
            <numerusform>%n Zeile mit mehr als %1 Zeichen wurde ausgelassen.</numerusform>
            <numerusform>%n Zeilen mit mehr als %1 Zeichen wurden ausgelassen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The playlist holds more than %n entry(s); only the first %n were read.</source>
        <translation>
            <numerusform>Die Wiedergabeliste enthält mehr als %n Eintrag; nur %n wurde gelesen.</numerusform>
            <numerusform>Die Wiedergabeliste enthält mehr als %n Einträge; nur die ersten %n wurden gelesen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) with a location longer than %1 characters left out.</source>
        <translation>
            <numerusform>%n Eintrag mit einer Adresse von mehr als %1 Zeichen ausgelassen.</numerusform>
            <numerusform>%n Einträge mit einer Adresse von mehr als %1 Zeichen ausgelassen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) naming a playlist file left out: playlists in a playlist are not followed.</source>
        <translation>
            <numerusform>%n Eintrag mit einer Wiedergabelisten-Datei ausgelassen: Wiedergabelisten in einer Wiedergabeliste werden nicht verfolgt.</numerusform>
            <numerusform>%n Einträge mit einer Wiedergabelisten-Datei ausgelassen: Wiedergabelisten in einer Wiedergabeliste werden nicht verfolgt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) left out: the location holds a control character.</source>
        <translation>
            <numerusform>%n Eintrag ausgelassen: die Adresse enthält ein Steuerzeichen.</numerusform>
            <numerusform>%n Einträge ausgelassen: die Adresse enthält ein Steuerzeichen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) with an invalid location left out.</source>
        <translation>
            <numerusform>%n Eintrag mit ungültiger Adresse ausgelassen.</numerusform>
            <numerusform>%n Einträge mit ungültiger Adresse ausgelassen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) name a Windows path that was not found beside the playlist; kept as written.</source>
        <translation>
            <numerusform>%n Eintrag nennt einen Windows-Pfad, der neben der Wiedergabeliste nicht gefunden wurde; so übernommen, wie er geschrieben ist.</numerusform>
            <numerusform>%n Einträge nennen einen Windows-Pfad, der neben der Wiedergabeliste nicht gefunden wurde; so übernommen, wie sie geschrieben sind.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) without a location left out.</source>
        <translation>
            <numerusform>%n Eintrag ohne Adresse ausgelassen.</numerusform>
            <numerusform>%n Einträge ohne Adresse ausgelassen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %n entry(s) before it were read.</source>
        <translation>
            <numerusform>Der %n Eintrag davor wurde gelesen.</numerusform>
            <numerusform>Die %n Einträge davor wurden gelesen.</numerusform>
        </translation>
    </message>
    <message>
        <source>The feed declares a document type; it was not read.</source>
        <translation>Der Feed deklariert einen Dokumenttyp; er wurde nicht gelesen.</translation>
    </message>
    <message>
        <source>The feed is damaged at line %1: %2</source>
        <translation>Der Feed ist in Zeile %1 beschädigt: %2</translation>
    </message>
    <message>
        <source>The file is a stream&apos;s segment list (HLS), not a playlist.</source>
        <translation>Die Datei ist die Segmentliste eines Streams (HLS), keine Wiedergabeliste.</translation>
    </message>
    <message>
        <source>The file is not a playlist: its lines name no files or addresses.</source>
        <translation>Die Datei ist keine Wiedergabeliste: ihre Zeilen nennen keine Dateien oder Adressen.</translation>
    </message>
    <message>
        <source>The file is not a playlist: it is not a regular file.</source>
        <translation>Die Datei ist keine Wiedergabeliste: sie ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>The playlist could not be read: %1</source>
        <translation>Die Wiedergabeliste konnte nicht gelesen werden: %1</translation>
    </message>
    <message>
        <source>The file is a web page, not a playlist.</source>
        <translation>Die Datei ist eine Webseite, keine Wiedergabeliste.</translation>
    </message>
    <message>
        <source>Podcast feeds (*.rss *.atom *.xml)</source>
        <translation>Podcast-Feeds (*.rss *.atom *.xml)</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>The preferences could not be saved in %1.</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>PresetDatabase</name>
    <message>
        <source>The library is locked by another program. Try again when it is done with it.</source>
        <translation>Die Bibliothek ist von einem anderen Programm gesperrt. Versuchen Sie es erneut, sobald es sie freigegeben hat.</translation>
    </message>
    <message>
        <source>The library is read-only.</source>
        <translation>Die Bibliothek ist schreibgeschützt.</translation>
    </message>
    <message>
        <source>The disk is full: the library cannot grow.</source>
        <translation>Der Datenträger ist voll: Die Bibliothek kann nicht wachsen.</translation>
    </message>
    <message>
        <source>The library file, or the journal beside it, cannot be opened.</source>
        <translation>Die Bibliotheksdatei oder das Journal daneben kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The library file cannot be read or written.</source>
        <translation>Die Bibliotheksdatei kann nicht gelesen oder geschrieben werden.</translation>
    </message>
    <message>
        <source>The library file is damaged.</source>
        <translation>Die Bibliotheksdatei ist beschädigt.</translation>
    </message>
    <message>
        <source>The library may not be changed.</source>
        <translation>Die Bibliothek darf nicht geändert werden.</translation>
    </message>
    <message>
        <source>There is not enough memory.</source>
        <translation>Es ist nicht genügend Arbeitsspeicher vorhanden.</translation>
    </message>
    <message>
        <source>The text is too long for the library.</source>
        <translation>Der Text ist zu lang für die Bibliothek.</translation>
    </message>
    <message>
        <source>That name is already taken.</source>
        <translation>Dieser Name ist bereits vergeben.</translation>
    </message>
    <message>
        <source>The folder is no longer in the library.</source>
        <translation>Der Ordner ist nicht mehr in der Bibliothek.</translation>
    </message>
    <message>
        <source>The change does not fit the library.</source>
        <translation>Die Änderung passt nicht zur Bibliothek.</translation>
    </message>
    <message>
        <source>The library cannot be changed.</source>
        <translation>Die Bibliothek kann nicht geändert werden.</translation>
    </message>
    <message>
        <source>%1 (SQLite: %2)</source>
        <extracomment>%1 is the sentence above it; %2 is the database engine&apos;s own English words.</extracomment>
        <translation>%1 (SQLite meldet: %2)</translation>
    </message>
    <message>
        <source>This file cannot be used as the preset library: %1 It was left as it is.</source>
        <extracomment>%1 is one of the reasons below, a clause that starts in lower case.</extracomment>
        <translation>Diese Datei kann nicht als Voreinstellungsbibliothek verwendet werden: %1 Sie wurde nicht verändert.</translation>
    </message>
    <message>
        <source>The library is not open.</source>
        <translation>Die Bibliothek ist nicht geöffnet.</translation>
    </message>
    <message>
        <source>The library is already open.</source>
        <translation>Die Bibliothek ist bereits geöffnet.</translation>
    </message>
    <message>
        <source>There is not enough memory to open the library.</source>
        <translation>Es ist nicht genügend Arbeitsspeicher vorhanden, um die Bibliothek zu öffnen.</translation>
    </message>
    <message>
        <source>The library is read-only, so it cannot be set up.</source>
        <translation>Die Bibliothek ist schreibgeschützt und kann daher nicht eingerichtet werden.</translation>
    </message>
    <message>
        <source>The library is read-only, so it cannot be brought up to this version.</source>
        <translation>Die Bibliothek ist schreibgeschützt und kann daher nicht auf diese Version gebracht werden.</translation>
    </message>
    <message>
        <source>it is not a SQLite database.</source>
        <translation>sie ist keine SQLite-Datenbank.</translation>
    </message>
    <message>
        <source>it is damaged (%1).</source>
        <translation>sie ist beschädigt (%1).</translation>
    </message>
    <message>
        <source>it was made by a newer version of this program (library version %1; this version knows up to %2).</source>
        <translation>sie wurde von einer neueren Version dieses Programms angelegt (Bibliotheksversion %1; diese Version kennt Bibliotheken bis Version %2).</translation>
    </message>
    <message>
        <source>it has no table %1.</source>
        <translation>sie hat keine Tabelle %1.</translation>
    </message>
    <message>
        <source>%1 is a %2, not a table.</source>
        <extracomment>%1 is a name in the file, %2 what the file has by that name (an index, a view).</extracomment>
        <translation>%1 ist vom Typ %2 und keine Tabelle.</translation>
    </message>
    <message>
        <source>table %1 has no column %2.</source>
        <translation>die Tabelle %1 hat keine Spalte %2.</translation>
    </message>
    <message>
        <source>column %1 is of type none, not %2.</source>
        <translation>die Spalte %1 hat keinen Typ statt des Typs %2.</translation>
    </message>
    <message>
        <source>column %1 is of type %2, not %3.</source>
        <translation>die Spalte %1 hat den Typ %2 statt %3.</translation>
    </message>
    <message>
        <source>column %1 is not the table&apos;s primary key.</source>
        <translation>die Spalte %1 ist nicht der Primärschlüssel der Tabelle.</translation>
    </message>
    <message>
        <source>column %1 is the table&apos;s primary key.</source>
        <translation>die Spalte %1 ist der Primärschlüssel der Tabelle.</translation>
    </message>
    <message>
        <source>column %1 may be empty (NOT NULL).</source>
        <translation>die Spalte %1 darf leer sein (es fehlt NOT NULL).</translation>
    </message>
    <message>
        <source>column %1 may not be empty (NOT NULL).</source>
        <translation>die Spalte %1 darf nicht leer sein (NOT NULL).</translation>
    </message>
    <message>
        <source>table %1 has a column %2 that this program does not know.</source>
        <translation>die Tabelle %1 hat eine Spalte %2, die dieses Programm nicht kennt.</translation>
    </message>
    <message>
        <source>the names in table &quot;folders&quot; are not kept unique regardless of case.</source>
        <translation>die Tabelle &quot;folders&quot; hält die Namen nicht unabhängig von Groß- und Kleinschreibung eindeutig.</translation>
    </message>
    <message>
        <source>column &quot;presets.folder_id&quot; does not refer to table &quot;folders&quot; with ON DELETE CASCADE.</source>
        <translation>die Spalte &quot;presets.folder_id&quot; verweist nicht mit ON DELETE CASCADE auf die Tabelle &quot;folders&quot;.</translation>
    </message>
    <message>
        <source>A folder of that name is already in the library.</source>
        <translation>Ein Ordner dieses Namens ist bereits in der Bibliothek.</translation>
    </message>
    <message>
        <source>Another folder already has that name.</source>
        <translation>Ein anderer Ordner hat bereits diesen Namen.</translation>
    </message>
    <message>
        <source>The preset is no longer in the library.</source>
        <translation>Die Voreinstellung ist nicht mehr in der Bibliothek.</translation>
    </message>
    <message>
        <source>The library took too long to answer, so what was asked of it was stopped.</source>
        <translation>Die Bibliothek hat zu lange nicht geantwortet, daher wurde der Auftrag abgebrochen.</translation>
    </message>
    <message>
        <source>it is empty, so it is not a library of this program.</source>
        <translation>sie ist leer und daher keine Bibliothek dieses Programms.</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>it is read-only</source>
        <translation>er ist schreibgeschützt</translation>
    </message>
    <message>
        <source>The library cannot be made: its folder cannot be written (%1).</source>
        <extracomment>%1 is a reason: &quot;the disk is full&quot;, &quot;it is read-only&quot;.</extracomment>
        <translation>Die Bibliothek kann nicht angelegt werden: In ihren Ordner kann nicht geschrieben werden (%1).</translation>
    </message>
    <message>
        <source>The library&apos;s folder cannot be written (%1), so the library is open for reading only: changes will not be saved.</source>
        <translation>In den Ordner der Bibliothek kann nicht geschrieben werden (%1), daher ist die Bibliothek nur zum Lesen geöffnet: Änderungen werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>The library cannot be made: %1.</source>
        <translation>Die Bibliothek kann nicht angelegt werden: %1.</translation>
    </message>
    <message>
        <source>%1 is a virtual table, whose rows this program cannot keep.</source>
        <translation>%1 ist eine virtuelle Tabelle, deren Zeilen dieses Programm nicht halten kann.</translation>
    </message>
    <message>
        <source>table %1 is made WITHOUT ROWID.</source>
        <translation>Tabelle %1 ist WITHOUT ROWID angelegt.</translation>
    </message>
    <message>
        <source>table %1 is made STRICT.</source>
        <translation>Tabelle %1 ist STRICT angelegt.</translation>
    </message>
    <message>
        <source>column %1 is hidden, generated or has a default value.</source>
        <translation>Spalte %1 ist verborgen, berechnet oder hat einen Vorgabewert.</translation>
    </message>
    <message>
        <source>column %1 is not the number of the row (INTEGER PRIMARY KEY, in ascending order).</source>
        <translation>Spalte %1 ist nicht die Nummer der Zeile (INTEGER PRIMARY KEY, aufsteigend).</translation>
    </message>
    <message>
        <source>table %1 refers to other tables in ways this program does not know.</source>
        <translation>Tabelle %1 verweist auf andere Tabellen in einer Weise, die dieses Programm nicht kennt.</translation>
    </message>
    <message>
        <source>table %1 has constraints that this program does not know.</source>
        <translation>Tabelle %1 hat Einschränkungen, die dieses Programm nicht kennt.</translation>
    </message>
    <message>
        <source>it holds a trigger %1, code that would run on this program&apos;s changes.</source>
        <extracomment>%1 is the name of something in the file.</extracomment>
        <translation>sie enthält einen Trigger %1, Code, der bei den Änderungen dieses Programms liefe.</translation>
    </message>
    <message>
        <source>it holds a view %1 that this program does not know.</source>
        <translation>sie enthält eine Sicht %1, die dieses Programm nicht kennt.</translation>
    </message>
    <message>
        <source>it holds an index %1 that this program does not know.</source>
        <translation>sie enthält einen Index %1, den dieses Programm nicht kennt.</translation>
    </message>
    <message>
        <source>it holds a table %1 that this program does not know.</source>
        <translation>sie enthält eine Tabelle %1, die dieses Programm nicht kennt.</translation>
    </message>
    <message>
        <source>it holds %1 of a kind this program does not know.</source>
        <translation>sie enthält %1 einer Art, die dieses Programm nicht kennt.</translation>
    </message>
    <message>
        <source>The library did not keep the new folder.</source>
        <translation>Die Bibliothek hat den neuen Ordner nicht behalten.</translation>
    </message>
    <message>
        <source>The library did not keep the new preset.</source>
        <translation>Die Bibliothek hat die neue Voreinstellung nicht behalten.</translation>
    </message>
    <message>
        <source>The library did not keep the value.</source>
        <translation>Die Bibliothek hat den Wert nicht behalten.</translation>
    </message>
    <message>
        <source>column %1 compares its texts by %2, not %3.</source>
        <translation>die Spalte %1 vergleicht ihre Texte nach %2 statt nach %3.</translation>
    </message>
    <message>
        <source>it holds presets of folders that are not in it.</source>
        <translation>sie enthält Voreinstellungen von Ordnern, die nicht in ihr sind.</translation>
    </message>
</context>
<context>
    <name>PresetStore</name>
    <message>
        <source>There is no folder named &quot;%1&quot; in the library.</source>
        <translation>In der Bibliothek gibt es keinen Ordner namens „%1“.</translation>
    </message>
    <message>
        <source>code page %1</source>
        <translation>Codepage %1</translation>
    </message>
    <message>
        <source>These folder names were longer than the presets bar can show (%1 bytes in %2) and were shortened:</source>
        <translation>Diese Ordnernamen waren länger, als die Voreinstellungsleiste anzeigen kann (%1 Bytes in %2), und wurden gekürzt:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is now &quot;%2&quot;</source>
        <translation>„%1“ heißt jetzt „%2“</translation>
    </message>
    <message>
        <source>The library could not be changed (%1), so the names are shortened only in the bar.</source>
        <translation>Die Bibliothek konnte nicht geändert werden (%1), daher sind die Namen nur in der Leiste gekürzt.</translation>
    </message>
    <message>
        <source>it did not take the change</source>
        <translation>sie hat die Änderung nicht übernommen</translation>
    </message>
    <message>
        <source>The current folder could not be saved in the library: %1.</source>
        <translation>Der aktuelle Ordner konnte nicht in der Bibliothek gespeichert werden: %1.</translation>
    </message>
    <message>
        <source>the library did not take the change</source>
        <translation>die Bibliothek hat die Änderung nicht übernommen</translation>
    </message>
    <message>
        <source>A folder needs a name.</source>
        <translation>Ein Ordner braucht einen Namen.</translation>
    </message>
    <message>
        <source>The folder name &quot;%1&quot; has characters that the presets bar cannot show in the current character set (%2). Choose a name without them.</source>
        <translation>Der Ordnername „%1“ enthält Zeichen, die die Voreinstellungsleiste im aktuellen Zeichensatz (%2) nicht anzeigen kann. Wählen Sie einen Namen ohne diese Zeichen.</translation>
    </message>
    <message>
        <source>A folder name can be at most %1 bytes long in the current character set (%2); this one has %3.</source>
        <translation>Ein Ordnername darf im aktuellen Zeichensatz (%2) höchstens %1 Bytes lang sein; dieser hat %3.</translation>
    </message>
    <message>
        <source>There is a folder named &quot;%1&quot; already.</source>
        <translation>Es gibt bereits einen Ordner namens „%1“.</translation>
    </message>
    <message>
        <source>The presets bar already shows the folder &quot;%1&quot; as &quot;%2&quot;. Choose another name.</source>
        <translation>Die Voreinstellungsleiste zeigt den Ordner „%1“ bereits als „%2“ an. Wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <source>A preset needs a name and a location.</source>
        <translation>Eine Voreinstellung braucht einen Namen und eine Adresse.</translation>
    </message>
    <message>
        <source>A preset name can be at most %1 bytes long in the current character set (%2); this one has %3.</source>
        <translation>Der Name einer Voreinstellung darf im aktuellen Zeichensatz (%2) höchstens %1 Bytes lang sein; dieser hat %3.</translation>
    </message>
    <message>
        <source>A location can be at most %1 bytes long in the current character set (%2); this one has %3.</source>
        <translation>Eine Adresse darf im aktuellen Zeichensatz (%2) höchstens %1 Bytes lang sein; diese hat %3.</translation>
    </message>
    <message>
        <source>A preset needs a folder.</source>
        <translation>Eine Voreinstellung braucht einen Ordner.</translation>
    </message>
    <message>
        <source>The preset could not be added to the library: %1.</source>
        <translation>Die Voreinstellung konnte nicht zur Bibliothek hinzugefügt werden: %1.</translation>
    </message>
    <message>
        <source>The folder could not be created: %1.</source>
        <translation>Der Ordner konnte nicht angelegt werden: %1.</translation>
    </message>
    <message>
        <source>The folder could not be renamed: %1.</source>
        <translation>Der Ordner konnte nicht umbenannt werden: %1.</translation>
    </message>
    <message>
        <source>The folder could not be deleted: %1.</source>
        <translation>Der Ordner konnte nicht gelöscht werden: %1.</translation>
    </message>
    <message>
        <source>The preset is no longer in the library.</source>
        <translation>Die Voreinstellung ist nicht mehr in der Bibliothek.</translation>
    </message>
    <message>
        <source>The preset could not be renamed: %1.</source>
        <translation>Die Voreinstellung konnte nicht umbenannt werden: %1.</translation>
    </message>
    <message>
        <source>The preset could not be deleted: %1.</source>
        <translation>Die Voreinstellung konnte nicht gelöscht werden: %1.</translation>
    </message>
    <message>
        <source>There is no directory &quot;%1&quot;.</source>
        <translation>Es gibt kein Verzeichnis „%1“.</translation>
    </message>
    <message>
        <source>The directory could not be added to the folder: %1.</source>
        <translation>Das Verzeichnis konnte nicht zum Ordner hinzugefügt werden: %1.</translation>
    </message>
    <message>
        <source>The playlist could not be written: %1</source>
        <translation>Die Wiedergabeliste konnte nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>Saved Places</source>
        <translation>Gespeicherte Stellen</translation>
    </message>
    <message>
        <source>This clip cannot be saved as a place.</source>
        <translation>Dieser Clip kann nicht als Stelle gespeichert werden.</translation>
    </message>
    <message>
        <source>Delete the folder &quot;%1&quot;?</source>
        <translation>Den Ordner „%1“ löschen?</translation>
    </message>
    <message numerus="yes">
        <source>Delete the folder &quot;%1&quot; and its %n preset(s)?</source>
        <translation>
            <numerusform>Den Ordner „%1“ und seine %n Voreinstellung löschen?</numerusform>
            <numerusform>Den Ordner „%1“ und seine %n Voreinstellungen löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>A preset needs a name, a folder and a location.</source>
        <translation>Eine Voreinstellung braucht einen Namen, einen Ordner und eine Adresse.</translation>
    </message>
    <message>
        <source>The preset could not be changed: %1.</source>
        <translation>Die Voreinstellung konnte nicht geändert werden: %1.</translation>
    </message>
    <message>
        <source>Delete the preset &quot;%1&quot;?</source>
        <translation>Die Voreinstellung „%1“ löschen?</translation>
    </message>
    <message>
        <source>The playlist %1 could not be imported: %2</source>
        <translation>Die Wiedergabeliste %1 konnte nicht importiert werden: %2</translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) left out: the location is longer than %1 bytes in the current character set (%2).</source>
        <translation>
            <numerusform>%n Eintrag ausgelassen: Die Adresse ist im aktuellen Zeichensatz (%2) länger als %1 Bytes.</numerusform>
            <numerusform>%n Einträge ausgelassen: Die Adresse ist im aktuellen Zeichensatz (%2) länger als %1 Bytes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n preset(s) the folder holds already left out.</source>
        <translation>
            <numerusform>%n Voreinstellung, die der Ordner bereits enthält, ausgelassen.</numerusform>
            <numerusform>%n Voreinstellungen, die der Ordner bereits enthält, ausgelassen.</numerusform>
        </translation>
    </message>
    <message>
        <source>The playlist %1 holds nothing that can be imported.</source>
        <translation>Die Wiedergabeliste %1 enthält nichts, was importiert werden kann.</translation>
    </message>
    <message>
        <source>Nothing new was imported from %1.</source>
        <translation>Aus %1 wurde nichts Neues importiert.</translation>
    </message>
    <message>
        <source>The playlist could not be imported into the library: %1.</source>
        <translation>Die Wiedergabeliste konnte nicht in die Bibliothek importiert werden: %1.</translation>
    </message>
    <message numerus="yes">
        <source>%n preset(s) imported into &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n Voreinstellung nach „%1“ importiert.</numerusform>
            <numerusform>%n Voreinstellungen nach „%1“ importiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>The folder could not be moved: %1.</source>
        <translation>Der Ordner konnte nicht verschoben werden: %1.</translation>
    </message>
    <message>
        <source>The preset could not be moved: %1.</source>
        <translation>Die Voreinstellung konnte nicht verschoben werden: %1.</translation>
    </message>
    <message>
        <source>The folder could not be put back: %1.</source>
        <translation>Der Ordner konnte nicht wiederhergestellt werden: %1.</translation>
    </message>
    <message>
        <source>The preset could not be put back: %1.</source>
        <translation>Die Voreinstellung konnte nicht wiederhergestellt werden: %1.</translation>
    </message>
    <message>
        <source>The presets could not be deleted: %1.</source>
        <translation>Die Voreinstellungen konnten nicht gelöscht werden: %1.</translation>
    </message>
    <message>
        <source>Scan Directory</source>
        <translation>Verzeichnis durchsuchen</translation>
    </message>
    <message>
        <source>Import Playlist</source>
        <translation>Wiedergabeliste importieren</translation>
    </message>
    <message numerus="yes">
        <source>Delete the %n selected preset(s)?</source>
        <translation>
            <numerusform>Die %n gewählte Voreinstellung löschen?</numerusform>
            <numerusform>Die %n gewählten Voreinstellungen löschen?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n name(s) shortened to %1 bytes in the current character set (%2).</source>
        <translation>
            <numerusform>%n Name auf %1 Bytes im aktuellen Zeichensatz (%2) gekürzt.</numerusform>
            <numerusform>%n Namen auf %1 Bytes im aktuellen Zeichensatz (%2) gekürzt.</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing is playing, so there is no place to save.</source>
        <translation>Es wird nichts abgespielt, also gibt es keine Stelle zum Speichern.</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
    </message>
    <message>
        <source>Edit Preset</source>
        <translation>Voreinstellung bearbeiten</translation>
    </message>
    <message>
        <source>Save Place</source>
        <translation>Stelle speichern</translation>
    </message>
    <message>
        <source>Add Preset</source>
        <translation>Voreinstellung hinzufügen</translation>
    </message>
    <message>
        <source>Looking for media files…</source>
        <translation>Mediendateien werden gesucht…</translation>
    </message>
    <message>
        <source>Reading the files&apos; tags…</source>
        <translation>Die Tags der Dateien werden gelesen…</translation>
    </message>
    <message>
        <source>Looking for files the folder holds already…</source>
        <translation>Dateien, die der Ordner schon enthält, werden gesucht…</translation>
    </message>
    <message>
        <source>Writing the presets…</source>
        <translation>Die Voreinstellungen werden geschrieben…</translation>
    </message>
    <message>
        <source>Export Playlist</source>
        <translation>Wiedergabeliste exportieren</translation>
    </message>
    <message>
        <source>Writing the playlist…</source>
        <translation>Die Wiedergabeliste wird geschrieben…</translation>
    </message>
    <message>
        <source>Reading the playlist…</source>
        <translation>Die Wiedergabeliste wird gelesen…</translation>
    </message>
    <message>
        <source>Looking for presets the folder holds already…</source>
        <translation>Voreinstellungen, die der Ordner schon enthält, werden gesucht…</translation>
    </message>
    <message>
        <source>The folder is no longer in the library.</source>
        <translation>Der Ordner ist nicht mehr in der Bibliothek.</translation>
    </message>
    <message>
        <source>Another program deleted the preset &quot;%1&quot;; nothing was changed.</source>
        <translation>Ein anderes Programm hat die Voreinstellung „%1“ gelöscht; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Another program renamed the preset &quot;%1&quot; to &quot;%2&quot;; nothing was changed.</source>
        <translation>Ein anderes Programm hat die Voreinstellung „%1“ in „%2“ umbenannt; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Another program moved the preset &quot;%1&quot; to the folder &quot;%2&quot;; nothing was changed.</source>
        <translation>Ein anderes Programm hat die Voreinstellung „%1“ in den Ordner „%2“ verschoben; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Another program changed the location of the preset &quot;%1&quot;; nothing was changed.</source>
        <translation>Ein anderes Programm hat den Ort der Voreinstellung „%1“ geändert; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Another program added the preset &quot;%1&quot; to the folder &quot;%2&quot;; nothing was changed.</source>
        <translation>Ein anderes Programm hat die Voreinstellung „%1“ in den Ordner „%2“ aufgenommen; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Another program deleted the folder &quot;%1&quot;; nothing was changed.</source>
        <translation>Ein anderes Programm hat den Ordner „%1“ gelöscht; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Another program renamed the folder &quot;%1&quot; to &quot;%2&quot;; nothing was changed.</source>
        <translation>Ein anderes Programm hat den Ordner „%1“ in „%2“ umbenannt; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Another program made a folder named &quot;%1&quot;; nothing was changed.</source>
        <translation>Ein anderes Programm hat einen Ordner namens „%1“ angelegt; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>The preset &quot;%1&quot; has been renamed &quot;%2&quot; since; nothing was changed.</source>
        <translation>Die Voreinstellung „%1“ wurde inzwischen in „%2“ umbenannt; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>The preset &quot;%1&quot; has been moved to the folder &quot;%2&quot; since; nothing was changed.</source>
        <translation>Die Voreinstellung „%1“ wurde inzwischen in den Ordner „%2“ verschoben; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; holds the preset &quot;%2&quot; now; nothing was changed.</source>
        <translation>Der Ordner „%1“ enthält jetzt die Voreinstellung „%2“; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Replace Saved Place</source>
        <translation>Gespeicherte Stelle ersetzen</translation>
    </message>
</context>
<context>
    <name>TransportBar</name>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Lautstärke</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
</context>
</TS>
