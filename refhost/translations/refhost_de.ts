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
        <source>Playlists (*.m3u)</source>
        <translation>Wiedergabelisten (*.m3u)</translation>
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
        <source>Take back the last delete, move or rename (Ctrl+Z)</source>
        <translation>Das letzte Löschen, Verschieben oder Umbenennen rückgängig machen (Strg+Z)</translation>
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
</context>
<context>
    <name>PanelArea</name>
    <message>
        <source>The presets bar floats in its own window (View &gt; Dock).</source>
        <translation>Die Voreinstellungsleiste schwebt in einem eigenen Fenster (Ansicht &gt; Voreinstellungsleiste andocken).</translation>
    </message>
</context>
</TS>
