<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>CommandLine</name>
    <message>
        <source>The reference host of the presets bar.</source>
        <translation>L’hôte de référence de la barre des préréglages.</translation>
    </message>
    <message>
        <source>Keep the library and preferences in DIR.</source>
        <translation>Garder la bibliothèque et les préférences dans DOSSIER.</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>DOSSIER</translation>
    </message>
    <message>
        <source>Language of the host&apos;s and the bar&apos;s texts (for example de).</source>
        <translation>Langue des textes de l’hôte et de la barre (par exemple de).</translation>
    </message>
    <message>
        <source>LANGUAGE</source>
        <translation>LANGUE</translation>
    </message>
    <message>
        <source>Load the modules from DIR (default: beside the host).</source>
        <translation>Charger les modules depuis DOSSIER (par défaut : à côté de l’hôte).</translation>
    </message>
    <message>
        <source>Run ACTION after startup (repeatable).</source>
        <translation>Exécuter ACTION après le démarrage (répétable).</translation>
    </message>
    <message>
        <source>ACTION</source>
        <translation>ACTION</translation>
    </message>
    <message>
        <source>Quit after the script.</source>
        <translation>Quitter après le script.</translation>
    </message>
    <message>
        <source>After the script, save a PNG of the windows to FILE and quit.</source>
        <translation>Après le script, enregistrer une image PNG des fenêtres dans FICHIER et quitter.</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>FICHIER</translation>
    </message>
    <message>
        <source>Media files or addresses to play, playlists to import.</source>
        <translation>Fichiers multimédias ou adresses à lire, listes de lecture à importer.</translation>
    </message>
    <message>
        <source>[FILE|URL...]</source>
        <translation>[FICHIER|URL...]</translation>
    </message>
    <message>
        <source>Script actions (--script ACTION):</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FolderEditing</name>
    <message>
        <source>There is no folder named &quot;%1&quot; in the library.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HostApplication</name>
    <message>
        <source>The preset library %1 cannot be opened.

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reference Host</source>
        <translation type="unfinished">Hôte de référence</translation>
    </message>
    <message numerus="yes">
        <source>%n preset(s) imported into &quot;%1&quot;.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The preset library is read-only: changes to presets cannot be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The presets bar is not available: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The presets bar could not float.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The presets bar floats.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The presets bar is docked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n preset(s) added to &quot;%1&quot;.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>(preset)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program changed the library: %1 read again.</source>
        <translation>Un autre programme a modifié la bibliothèque : %1 relu.</translation>
    </message>
    <message>
        <source>&amp;Undo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HostDialogs</name>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>Folder &amp;name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename the folder &quot;%1&quot; to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New &amp;name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add To Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Preset</source>
        <translation>Modifier le préréglage</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Location:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Playlist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Playlist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Into the &amp;folder:</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>The folder &quot;%1&quot; already holds %n of these location(s):</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Duplicate Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>&amp;Skip Them</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>&amp;Add Anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan a Directory into &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Title:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; already holds a place of this clip:
%2</source>
        <translation>Le dossier « %1 » contient déjà une position de ce clip :
%2</translation>
    </message>
    <message>
        <source>Saved Place</source>
        <translation>Emplacement enregistré</translation>
    </message>
    <message>
        <source>&amp;Replace Its Place</source>
        <translation>&amp;Remplacer sa position</translation>
    </message>
    <message>
        <source>&amp;Skip</source>
        <translation>&amp;Ignorer</translation>
    </message>
    <message>
        <source>Look into &amp;subfolders</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Reference Host</source>
        <translation>Hôte de référence</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Open &amp;Location...</source>
        <translation>Ouvrir une &amp;adresse...</translation>
    </message>
    <message>
        <source>&amp;Import Playlist...</source>
        <translation>&amp;Importer une liste de lecture...</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>Presets &amp;Bar</source>
        <translation>&amp;Barre des préréglages</translation>
    </message>
    <message>
        <source>&amp;Float Presets Bar</source>
        <translation>Dé&amp;tacher la barre des préréglages</translation>
    </message>
    <message>
        <source>&amp;Dock Presets Bar</source>
        <translation>A&amp;ncrer la barre des préréglages</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <comment>menu</comment>
        <translation>&amp;Lecture</translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <comment>command</comment>
        <translation>&amp;Lire</translation>
    </message>
    <message>
        <source>P&amp;ause</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Outils</translation>
    </message>
    <message>
        <source>Play</source>
        <comment>button</comment>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Pause</source>
        <comment>button</comment>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>button</comment>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Arrêté</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Buffering</source>
        <translation>Mise en mémoire tampon</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Lecture en cours</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Fermé</translation>
    </message>
    <message>
        <source>Nothing playing</source>
        <translation>Aucune lecture</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModuleLoader</name>
    <message>
        <source>unknown error</source>
        <translation>erreur inconnue</translation>
    </message>
    <message>
        <source>a module is loaded already</source>
        <translation>un module est déjà chargé</translation>
    </message>
    <message>
        <source>no language pack named &quot;%1&quot;</source>
        <translation>aucun paquet de langue nommé « %1 »</translation>
    </message>
    <message>
        <source>%1 failed with 0x%2</source>
        <translation>%1 a échoué avec 0x%2</translation>
    </message>
</context>
<context>
    <name>OrganizeCommand</name>
    <message>
        <source>Move “%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete “%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename “%1”</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Delete %n preset(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n preset(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OrganizeDialog</name>
    <message>
        <source>Organize Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Find presets by name or location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move &amp;up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move do&amp;wn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt+Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Move to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>U&amp;ndo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Import...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add the entries of a playlist file to a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Found: %1 (the first %2 are listed)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Found: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Take back the last change to the library (Ctrl+Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re&amp;do</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Make the change taken back again (Ctrl+Shift+Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xport...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the picked presets, or the picked folder, to a playlist file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo %1 (Ctrl+Z)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo %1 (Ctrl+Shift+Z)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PanelArea</name>
    <message>
        <source>The presets bar floats in its own window (View &gt; Dock).</source>
        <translation>La barre des préréglages flotte dans sa propre fenêtre (Affichage &gt; Ancrer).</translation>
    </message>
</context>
<context>
    <name>PlaybackEngine</name>
    <message>
        <source>The playback engine could not be started.</source>
        <translation>Le moteur de lecture n’a pas pu démarrer.</translation>
    </message>
    <message>
        <source>The engine refused the location.</source>
        <translation>Le moteur a refusé l’emplacement.</translation>
    </message>
    <message>
        <source>Played to the end.</source>
        <translation>Lu jusqu’à la fin.</translation>
    </message>
    <message>
        <source>The stream ended.</source>
        <translation>Le flux s’est terminé.</translation>
    </message>
    <message>
        <source>The file does not exist.</source>
        <translation>Le fichier n’existe pas.</translation>
    </message>
    <message>
        <source>The server refused the connection.</source>
        <translation>Le serveur a refusé la connexion.</translation>
    </message>
    <message>
        <source>The server has no such stream.</source>
        <translation>Le serveur n’a pas ce flux.</translation>
    </message>
    <message>
        <source>The clip holds nothing that can be played.</source>
        <translation>Le clip ne contient rien qui puisse être lu.</translation>
    </message>
    <message>
        <source>The audio output could not be opened.</source>
        <translation>La sortie audio n’a pas pu être ouverte.</translation>
    </message>
    <message>
        <source>The clip could not be played.</source>
        <translation>Le clip n’a pas pu être lu.</translation>
    </message>
    <message>
        <source>The clip could not be played: %1</source>
        <translation>Le clip n’a pas pu être lu : %1</translation>
    </message>
</context>
<context>
    <name>Playlist</name>
    <message>
        <source>PLS playlist (*.pls)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XSPF playlist (*.xspf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M3U8 playlist (*.m3u8)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Playlists (*.m3u8 *.m3u *.pls *.xspf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M3U playlist (*.m3u)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The playlist holds no entries.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The playlist holds no entries that can be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not a PLS playlist: it has no [playlist] section.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The playlist declares a document type, which an XSPF playlist never does; it was not read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is XML but not an XSPF playlist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file could not be read as an XSPF playlist (line %1): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The playlist is damaged at line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The playlist could not be opened: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is larger than %1 MB; it is not read as a playlist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The playlist is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not a playlist: it holds binary data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n line(s) longer than %1 characters left out.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The playlist holds more than %n entry(s); only the first %n were read.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) with a location longer than %1 characters left out.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) naming a playlist file left out: playlists in a playlist are not followed.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) without a location left out.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %n entry(s) before it were read.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The feed declares a document type; it was not read.</source>
        <translation>Le flux déclare un type de document ; il n&apos;a pas été lu.</translation>
    </message>
    <message>
        <source>The feed is damaged at line %1: %2</source>
        <translation>Le flux est endommagé à la ligne %1 : %2</translation>
    </message>
    <message>
        <source>The file is a stream&apos;s segment list (HLS), not a playlist.</source>
        <translation>Le fichier est la liste des segments d&apos;un flux (HLS), pas une liste de lecture.</translation>
    </message>
    <message>
        <source>The file is not a playlist: its lines name no files or addresses.</source>
        <translation>Le fichier n&apos;est pas une liste de lecture : ses lignes ne nomment ni fichier ni adresse.</translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) left out: the location holds a control character.</source>
        <translation>
            <numerusform>%n entrée laissée de côté : l&apos;adresse contient un caractère de contrôle.</numerusform>
            <numerusform>%n entrées laissées de côté : l&apos;adresse contient un caractère de contrôle.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) with an invalid location left out.</source>
        <translation>
            <numerusform>%n entrée à l&apos;adresse invalide laissée de côté.</numerusform>
            <numerusform>%n entrées à l&apos;adresse invalide laissées de côté.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) name a Windows path that was not found beside the playlist; kept as written.</source>
        <translation>
            <numerusform>%n entrée nomme un chemin Windows introuvable à côté de la liste de lecture ; gardée telle qu&apos;écrite.</numerusform>
            <numerusform>%n entrées nomment un chemin Windows introuvable à côté de la liste de lecture ; gardées telles qu&apos;écrites.</numerusform>
        </translation>
    </message>
    <message>
        <source>Podcast feeds (*.rss *.atom *.xml)</source>
        <translation>Flux de podcasts (*.rss *.atom *.xml)</translation>
    </message>
    <message>
        <source>The file is not a playlist: it is not a regular file.</source>
        <translation>Le fichier n&apos;est pas une liste de lecture : ce n&apos;est pas un fichier ordinaire.</translation>
    </message>
    <message>
        <source>The playlist could not be read: %1</source>
        <translation>La liste de lecture n&apos;a pas pu être lue : %1</translation>
    </message>
    <message>
        <source>The file is a web page, not a playlist.</source>
        <translation>Le fichier est une page web, pas une liste de lecture.</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>The preferences could not be saved in %1.</source>
        <translation>Les préférences n’ont pas pu être enregistrées dans %1.</translation>
    </message>
</context>
<context>
    <name>PresetDatabase</name>
    <message>
        <source>The library is locked by another program. Try again when it is done with it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library is read-only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk is full: the library cannot grow.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library file, or the journal beside it, cannot be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library file cannot be read or written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library file is damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library may not be changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough memory.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The text is too long for the library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That name is already taken.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder is no longer in the library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The change does not fit the library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library cannot be changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (SQLite: %2)</source>
        <extracomment>%1 is the sentence above it; %2 is the database engine&apos;s own English words.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file cannot be used as the preset library: %1 It was left as it is.</source>
        <extracomment>%1 is one of the reasons below, a clause that starts in lower case.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library is not open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library is already open.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough memory to open the library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library is read-only, so it cannot be set up.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library is read-only, so it cannot be brought up to this version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a SQLite database.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is damaged (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it was made by a newer version of this program (library version %1; this version knows up to %2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has no table %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a %2, not a table.</source>
        <extracomment>%1 is a name in the file, %2 what the file has by that name (an index, a view).</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>table %1 has no column %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>column %1 is of type none, not %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>column %1 is of type %2, not %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>column %1 is not the table&apos;s primary key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>column %1 is the table&apos;s primary key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>column %1 may be empty (NOT NULL).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>column %1 may not be empty (NOT NULL).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>table %1 has a column %2 that this program does not know.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the names in table &quot;folders&quot; are not kept unique regardless of case.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>column &quot;presets.folder_id&quot; does not refer to table &quot;folders&quot; with ON DELETE CASCADE.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A folder of that name is already in the library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another folder already has that name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset is no longer in the library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is a virtual table, whose rows this program cannot keep.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>table %1 is made WITHOUT ROWID.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>table %1 is made STRICT.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>column %1 is hidden, generated or has a default value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>column %1 is not the number of the row (INTEGER PRIMARY KEY, in ascending order).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>column %1 compares its texts by %2, not %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>table %1 refers to other tables in ways this program does not know.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>table %1 has constraints that this program does not know.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds a trigger %1, code that would run on this program&apos;s changes.</source>
        <extracomment>%1 is the name of something in the file.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds a view %1 that this program does not know.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds an index %1 that this program does not know.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds a table %1 that this program does not know.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds %1 of a kind this program does not know.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it holds presets of folders that are not in it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library took too long to answer, so what was asked of it was stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is empty, so it is not a library of this program.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library cannot be made: its folder cannot be written (%1).</source>
        <extracomment>%1 is a reason: &quot;the disk is full&quot;, &quot;it is read-only&quot;.</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library&apos;s folder cannot be written (%1), so the library is open for reading only: changes will not be saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library cannot be made: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library did not keep the new folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library did not keep the new preset.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library did not keep the value.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PresetStore</name>
    <message>
        <source>There is no folder named &quot;%1&quot; in the library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>code page %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>These folder names were longer than the presets bar can show (%1 bytes in %2) and were shortened:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is now &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The library could not be changed (%1), so the names are shortened only in the bar.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it did not take the change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current folder could not be saved in the library: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the library did not take the change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A folder needs a name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder name &quot;%1&quot; has characters that the presets bar cannot show in the current character set (%2). Choose a name without them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A folder name can be at most %1 bytes long in the current character set (%2); this one has %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is a folder named &quot;%1&quot; already.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The presets bar already shows the folder &quot;%1&quot; as &quot;%2&quot;. Choose another name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A preset needs a name and a location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A preset name can be at most %1 bytes long in the current character set (%2); this one has %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A location can be at most %1 bytes long in the current character set (%2); this one has %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A preset needs a folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset could not be added to the library: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder could not be created: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder could not be renamed: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder could not be deleted: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset is no longer in the library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset could not be renamed: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset could not be deleted: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no directory &quot;%1&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The directory could not be added to the folder: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The playlist could not be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The playlist %1 could not be imported: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) left out: the location is longer than %1 bytes in the current character set (%2).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n preset(s) the folder holds already left out.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The playlist %1 holds nothing that can be imported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing new was imported from %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The playlist could not be imported into the library: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n preset(s) imported into &quot;%1&quot;.</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Saved Places</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This clip cannot be saved as a place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A preset needs a name, a folder and a location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset could not be changed: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the folder &quot;%1&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Delete the folder &quot;%1&quot; and its %n preset(s)?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Delete the preset &quot;%1&quot;?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder could not be moved: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset could not be moved: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder could not be put back: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset could not be put back: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The presets could not be deleted: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Playlist</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Delete the %n selected preset(s)?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n name(s) shortened to %1 bytes in the current character set (%2).</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing is playing, so there is no place to save.</source>
        <translation>Rien n’est en cours de lecture : il n’y a aucun emplacement à enregistrer.</translation>
    </message>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
    <message>
        <source>Edit Preset</source>
        <translation>Modifier le préréglage</translation>
    </message>
    <message>
        <source>Save Place</source>
        <translation>Enregistrer l’emplacement</translation>
    </message>
    <message>
        <source>Add Preset</source>
        <translation>Ajouter un préréglage</translation>
    </message>
    <message>
        <source>Looking for media files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the files&apos; tags…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking for files the folder holds already…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the presets…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Playlist</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the playlist…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reading the playlist…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Looking for presets the folder holds already…</source>
        <translation></translation>
    </message>
    <message>
        <source>The folder is no longer in the library.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program deleted the preset &quot;%1&quot;; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program renamed the preset &quot;%1&quot; to &quot;%2&quot;; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program moved the preset &quot;%1&quot; to the folder &quot;%2&quot;; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program changed the location of the preset &quot;%1&quot;; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program added the preset &quot;%1&quot; to the folder &quot;%2&quot;; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program deleted the folder &quot;%1&quot;; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program renamed the folder &quot;%1&quot; to &quot;%2&quot;; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another program made a folder named &quot;%1&quot;; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset &quot;%1&quot; has been renamed &quot;%2&quot; since; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset &quot;%1&quot; has been moved to the folder &quot;%2&quot; since; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; holds the preset &quot;%2&quot; now; nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replace Saved Place</source>
        <translation>Remplacer l’emplacement enregistré</translation>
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
        <translation>Volume</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Muet</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
</context>
</TS>
