# The matches zsh's completion offers for a command line, one a line, unquoted: the line
# is typed with a Tab into an interactive zsh on a pseudo-terminal, whose compadd also
# prints what it is given.
# Usage: zsh -f zsh-completes.zsh COMPLETIONS_FOLDER 'COMMAND LINE'
zmodload zsh/zpty
zpty shell zsh -f -i
zpty -w shell "PROMPT=''; fpath=(${(q)1} \$fpath); autoload -U compinit; compinit -u -D"
# Split in the definition, so that its echo is never taken for a match.
zpty -w shell 'compadd() { local -a got m; builtin compadd -O got "$@"; builtin compadd "$@"; for m in $got; do print -r -- "<m""atch>$m</match>"; done }'
zpty -w shell "$2"$'\t'
sleep 1
local line
while zpty -r -t shell line; do
  [[ $line == *'<match>'*'</match>'* ]] && print -r -- ${${line#*<match>}%</match>*}
done
zpty -d shell
