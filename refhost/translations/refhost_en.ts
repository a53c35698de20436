<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>HostApplication</name>
    <message numerus="yes">
        <source>%n preset(s) imported into &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n preset imported into &quot;%1&quot;.</numerusform>
            <numerusform>%n presets imported into &quot;%1&quot;.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n preset(s) added to &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n preset added to &quot;%1&quot;.</numerusform>
            <numerusform>%n presets added to &quot;%1&quot;.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HostDialogs</name>
    <message numerus="yes">
        <source>The folder &quot;%1&quot; already holds %n of these location(s):</source>
        <translation>
            <numerusform>The folder &quot;%1&quot; already holds %n of these locations:</numerusform>
            <numerusform>The folder &quot;%1&quot; already holds %n of these locations:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>&amp;Skip Them</source>
        <translation>
            <numerusform>&amp;Skip It</numerusform>
            <numerusform>&amp;Skip Them</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OrganizeCommand</name>
    <message numerus="yes">
        <source>Delete %n preset(s)</source>
        <translation>
            <numerusform>Delete %n preset</numerusform>
            <numerusform>Delete %n presets</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Move %n preset(s)</source>
        <translation>
            <numerusform>Move %n preset</numerusform>
            <numerusform>Move %n presets</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Playlist</name>
    <message numerus="yes">
        <source>%n line(s) longer than %1 characters left out.</source>
        <translation>
            <numerusform>%n line longer than %1 characters was left out.</numerusform>
            <numerusform>%n lines longer than %1 characters were left out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The playlist holds more than %n entry(s); only the first %n were read.</source>
        <translation>
            <numerusform>The playlist holds more than %n entry; only the first %n was read.</numerusform>
            <numerusform>The playlist holds more than %n entries; only the first %n were read.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) with a location longer than %1 characters left out.</source>
        <translation>
            <numerusform>%n entry with a location longer than %1 characters left out.</numerusform>
            <numerusform>%n entries with a location longer than %1 characters left out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) naming a playlist file left out: playlists in a playlist are not followed.</source>
        <translation>
            <numerusform>%n entry naming a playlist file left out: playlists in a playlist are not followed.</numerusform>
            <numerusform>%n entries naming a playlist file left out: playlists in a playlist are not followed.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) left out: the location holds a control character.</source>
        <translation>
            <numerusform>%n entry left out: the location holds a control character.</numerusform>
            <numerusform>%n entries left out: the location holds a control character.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) with an invalid location left out.</source>
        <translation>
            <numerusform>%n entry with an invalid location left out.</numerusform>
            <numerusform>%n entries with an invalid location left out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) name a Windows path that was not found beside the playlist; kept as written.</source>
        <translation>
            <numerusform>%n entry names a Windows path that was not found beside the playlist; kept as written.</numerusform>
            <numerusform>%n entries name a Windows path that was not found beside the playlist; kept as written.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n entry(s) without a location left out.</source>
        <translation>
            <numerusform>%n entry without a location left out.</numerusform>
            <numerusform>%n entries without a location left out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The %n entry(s) before it were read.</source>
        <translation>
            <numerusform>The %n entry before it was read.</numerusform>
            <numerusform>The %n entries before it were read.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PresetStore</name>
    <message numerus="yes">
        <source>%n entry(s) left out: the location is longer than %1 bytes in the current character set (%2).</source>
        <translation>
            <numerusform>%n entry left out: the location is longer than %1 bytes in the current character set (%2).</numerusform>
            <numerusform>%n entries left out: the location is longer than %1 bytes in the current character set (%2).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n preset(s) the folder holds already left out.</source>
        <translation>
            <numerusform>%n preset the folder holds already left out.</numerusform>
            <numerusform>%n presets the folder holds already left out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n preset(s) imported into &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n preset imported into &quot;%1&quot;.</numerusform>
            <numerusform>%n presets imported into &quot;%1&quot;.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete the folder &quot;%1&quot; and its %n preset(s)?</source>
        <translation>
            <numerusform>Delete the folder &quot;%1&quot; and its %n preset?</numerusform>
            <numerusform>Delete the folder &quot;%1&quot; and its %n presets?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Delete the %n selected preset(s)?</source>
        <translation>
            <numerusform>Delete the %n selected preset?</numerusform>
            <numerusform>Delete the %n selected presets?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n name(s) shortened to %1 bytes in the current character set (%2).</source>
        <translation>
            <numerusform>%n name shortened to %1 bytes in the current character set (%2).</numerusform>
            <numerusform>%n names shortened to %1 bytes in the current character set (%2).</numerusform>
        </translation>
    </message>
</context>
</TS>
