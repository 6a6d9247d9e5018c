# bash completion for stampora

# The names compgen gives for the word being completed ($cur of _stampora), each whole: never
# split at blanks nor globbed. Bash quotes them as it puts them on the line.
_stampora_files() {
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen "$@" -- "$cur")
}

_stampora() {
    local cur prev words cword
    _init_completion -n = 2>/dev/null || {
        cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
        words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
    }
    # The ZIP-based kinds that stampora -r takes, in either case.
    local kinds='zip|jar|war|ear|aar|apk|aab|whl|egg|nupkg|vsix|xpi|crx|epub|docx|docm|xlsx|xlsm|pptx|pptm|odt|ods|odp|odg|ott|ipa|appx|msix|kmz|3mf'
    local archives="@($kinds|${kinds^^})"
    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            list | touch | undo) command=${words[i]}; break ;;
        esac
    done

    case $command in
        "")
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W '-h --help --version' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'list touch undo' -- "$cur"))
            fi
            return ;;
        list)
            local options='-h --help --json -a --all -r --recursive --any-file --follow-links --files-from -0 --null' ;;
        touch)
            local options='-h --help --date --time --now --from --epoch --source-date-epoch --shift
                --only --clamp --archive-time --dos-only --dry-run --check -v --verbose --json
                -r --recursive --any-file --follow-links -j --jobs -q --quiet --files-from -0 --null
                --no-journal --no-sync --undo-file' ;;
        undo)
            local options='-h --help'
            # The record first, any file; then its archive.
            if [[ $cur != -* ]]; then
                _stampora_files -f
                return
            fi ;;
    esac

    case $prev in
        --from | --files-from | --undo-file)
            _stampora_files -f; return ;;
        --date | --time | --epoch | --shift | --only | -j | --jobs)
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    # Archive arguments: folders, and files of the ZIP-based kinds.
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -d -- "$cur"; shopt -s extglob; compgen -f -X "!*.$archives" -- "$cur")
}
complete -F _stampora stampora
