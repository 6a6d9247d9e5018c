# fish completion for stampora

set -l commands list touch undo
set -l archive_commands list touch
set -l archive_kinds zip jar war ear aar apk aab whl egg nupkg vsix xpi crx epub docx docm xlsx xlsm pptx pptm odt ods odp odg ott ipa appx msix kmz 3mf

# Archive arguments: folders, and files of the ZIP-based kinds.
function __stampora_archives -V archive_kinds
    set -l token (commandline -ct)
    for path in $token*
        if test -d $path
            echo $path/
        else if contains -- (string lower -- (string match -r '[^.]*$' -- $path)) $archive_kinds
            echo $path
        end
    end
end

complete -c stampora -f
complete -c stampora -n "not __fish_seen_subcommand_from $commands" -a list -d 'List the entries of ZIP archives'
complete -c stampora -n "not __fish_seen_subcommand_from $commands" -a touch -d 'Rewrite the time stamps of the entries'
complete -c stampora -n "not __fish_seen_subcommand_from $commands" -a undo -d 'Put back the stamps a touch changed'
complete -c stampora -n "not __fish_seen_subcommand_from $commands" -s h -l help -d 'Show the help and exit'
complete -c stampora -n "not __fish_seen_subcommand_from $commands" -l version -d 'Show the version and exit'

complete -c stampora -n "__fish_seen_subcommand_from $commands" -s h -l help -d 'Show the help and exit'

# undo: the record, then its archive, any file
complete -c stampora -n "__fish_seen_subcommand_from undo" -F

# list and touch
complete -c stampora -n "__fish_seen_subcommand_from $archive_commands" -a '(__stampora_archives)'
complete -c stampora -n "__fish_seen_subcommand_from $archive_commands" -l json -d 'Write one JSON document on stdout'
complete -c stampora -n "__fish_seen_subcommand_from $archive_commands" -s r -l recursive -d 'Walk folder arguments for ZIP-based files'
complete -c stampora -n "__fish_seen_subcommand_from $archive_commands" -l any-file -d 'With -r, every file that starts as a ZIP archive'
complete -c stampora -n "__fish_seen_subcommand_from $archive_commands" -l follow-links -d 'With -r, follow symbolic links'
complete -c stampora -n "__fish_seen_subcommand_from $archive_commands" -l files-from -r -F -d 'Also take the archives named in FILE (- for stdin)'
complete -c stampora -n "__fish_seen_subcommand_from $archive_commands" -s 0 -l null -d 'With --files-from, the names end with NUL'

# list
complete -c stampora -n "__fish_seen_subcommand_from list" -s a -l all -d 'Also the folders and empty files stored as entries'

# touch
complete -c stampora -n "__fish_seen_subcommand_from touch" -l date -x -d 'New date (YYYY-MM-DD), each entry keeping its time of day'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l time -x -d 'New time of day (H:MM[:SS]), each entry keeping its date'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l now -d 'Date and time from the clock'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l from -r -F -d "Date and time of FILE's last-write time"
complete -c stampora -n "__fish_seen_subcommand_from touch" -l epoch -x -d 'Seconds since 1970 as UTC wall-clock time'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l source-date-epoch -d 'As --epoch, with SOURCE_DATE_EPOCH'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l shift -x -d 'Move each stamp by [+|-][Nd][H:MM[:SS]]'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l only -x -d 'Touch only entries whose full name matches NAME'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l clamp -d 'Touch only entries whose stamp is later than the new one'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l archive-time -d "Then set the archive file's own last-write time"
complete -c stampora -n "__fish_seen_subcommand_from touch" -l dos-only -d 'Rewrite only the DOS stamps'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l dry-run -d 'Report what would change; write nothing'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l check -d 'Write nothing; the exit status tells whether anything would change'
complete -c stampora -n "__fish_seen_subcommand_from touch" -s v -l verbose -d 'Name each kept entry and why'
complete -c stampora -n "__fish_seen_subcommand_from touch" -s j -l jobs -x -d 'Touch N archives side by side'
complete -c stampora -n "__fish_seen_subcommand_from touch" -s q -l quiet -d 'Print nothing but errors'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l no-journal -d 'Keep no journal beside the archive (unsafe against kills)'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l no-sync -d 'Keep the journal without waiting for the disk (unsafe against power cuts)'
complete -c stampora -n "__fish_seen_subcommand_from touch" -l undo-file -r -F -d 'Keep the record of the completed touch as FILE'
